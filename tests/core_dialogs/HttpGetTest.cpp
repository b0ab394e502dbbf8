/*
 * Runs the blocking HttpGet against a local server and checks the functions that build the upload
 * and page addresses. HttpGet hands back the body and its failure texts in the same string: an
 * empty result is an acceptance, one text stands for a failed connection or reply, another for an
 * address it cannot use. The server lives in the test's own thread, so HttpGet has to keep events
 * running while it waits, or no reply would come.
 */
#include "LocalHttpServer.h"
#include "core/dialogs/ErrorReportUpload.h"
#include "core/dialogs/HttpGet.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
// The path is joined straight to the port, so it must begin with a slash.
std::string Fetch(LocalHttpServer& server, const QByteArray& path = "/x", int timeoutMs = 5000)
{
    return HttpGet(QUrl::fromEncoded("http://" + QByteArray::fromStdString(server.hostAndPort()) + path),
                   timeoutMs);
}
}

TEST(HttpGet, SendsOneGetWithTheEncodedQueryVerbatim)
{
    LocalHttpServer server;
    server.setReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    // The text holds a space, "&" and "=", which must go out encoded or they would split the query
    // into further parameters.
    const QUrl url = ErrorReportUploadUrl(server.hostAndPort(), "480", "提交者：匿名<BR> a&b=c");
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(HttpGet(url, 5000), "");

    const QByteArray head = server.lastRequest();
    const QByteArray firstLine = head.left(head.indexOf("\r\n"));
    // 提交者：匿名 in GBK: CC E1 BD BB D5 DF A3 BA C4 E4 C3 FB
    EXPECT_EQ(firstLine.toStdString(),
              "GET /sjtt.asp?ID=480&cn=%CC%E1%BD%BB%D5%DF%A3%BA%C4%E4%C3%FB%3CBR%3E%20a%26b%3Dc HTTP/1.1");
    EXPECT_TRUE(head.contains("\r\nHost: " + QByteArray::fromStdString(server.hostAndPort()) + "\r\n"))
        << head.toStdString();
    EXPECT_EQ(server.requestCount(), 1);
}

// What the server answers decides the outcome: only an empty body is an
// acceptance; text, errors and broken replies are failures.
TEST(HttpGet, ReplyBodiesWithAndWithoutContentLength)
{
    struct Case
    {
        const char* what;
        QByteArray reply;
        std::string expected;
    };
    const std::string refused = "无法连接服务器";
    // The server closes after each reply, which properly ends a body without a length; with 10
    // bytes announced, the same close after "abc" is a broken reply. Of the 600 bytes only the
    // first 500 come back.
    const Case cases[] = {
        {"announced empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"no length, empty body", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", ""},
        {"no length, short body", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc", "abc"},
        {"announced body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"GBK body", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n\xC4\xE4\xC3\xFB", "匿名"},
        {"no length, body cut at 500 bytes",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(600, 'x'), std::string(500, 'x')},
        {"body shorter than announced", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", refused},
        {"error status with empty body", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
         refused},
        {"not HTTP at all", "garbage\r\n\r\n", refused},
        {"connection closed without a reply", "", refused},
    };
    for (const Case& c : cases) {
        LocalHttpServer server;
        server.setReply(c.reply);
        EXPECT_EQ(Fetch(server), c.expected) << c.what;
    }
}

TEST(HttpGet, NoServerListeningIsAFailure)
{
    quint16 freePort;
    {
        LocalHttpServer probe;
        // The probe gives up its port at the end of this block, so the port is known but nobody
        // listens on it.
        freePort = probe.port();
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(freePort));
    EXPECT_EQ(HttpGet(url, 5000), "无法连接服务器");
}

TEST(HttpGet, UnusableUrlIsAFailureWithoutNetwork)
{
    EXPECT_EQ(HttpGet(QUrl(), 5000), "无法创建连接");
    EXPECT_EQ(HttpGet(QUrl("ftp://127.0.0.1/x"), 5000), "无法创建连接");
}

TEST(HttpGet, SilentServerIsGivenUpAfterTheTimeout)
{
    LocalHttpServer server;
    server.neverAnswer();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Fetch(server, "/x", 300), "无法连接服务器");
    // The bound lies 50 ms below the timeout, so a timer that fires slightly early still passes.
    EXPECT_GE(clock.elapsed(), 250);
    // The request did arrive, so it was the wait for the reply that ran out, and no second attempt
    // was made.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(ErrorReportUrls, ServerSettingDecidesWhereAndWhether)
{
    // Only a host with an optional port is accepted; a blank setting, a path, a user name or a
    // query gives an invalid URL, which callers can test with isValid.
    EXPECT_FALSE(ErrorReportUploadUrl("", "480", "x").isValid());
    EXPECT_FALSE(ErrorReportUploadUrl("   ", "480", "x").isValid());
    EXPECT_FALSE(ErrorReportUploadUrl("host/path", "480", "x").isValid());
    EXPECT_FALSE(ErrorReportUploadUrl("user@host", "480", "x").isValid());
    EXPECT_FALSE(ErrorReportUploadUrl("host?q=1", "480", "x").isValid());
    EXPECT_EQ(ErrorReportUploadUrl("example.com", "480", "a b").toEncoded().toStdString(),
              "http://example.com/sjtt.asp?ID=480&cn=a%20b");
    EXPECT_EQ(ErrorReportPageUrl("example.com:8080", "480").toEncoded().toStdString(),
              "http://example.com:8080/bbs/10_480.htm");
    EXPECT_FALSE(ErrorReportPageUrl("", "480").isValid());
}
