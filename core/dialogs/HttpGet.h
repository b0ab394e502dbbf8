#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One HTTP GET whose reply body comes back as text. An empty text means the
// server accepted the request with an empty body; every failure gives a
// non-empty text, so callers only need to test for emptiness.
namespace HttpGetText {
inline const QString CannotCreate = QStringLiteral("无法创建连接");
inline const QString CannotConnect = QStringLiteral("无法连接服务器");
// Without a Content-Length header the body is read up to this many bytes.
constexpr qsizetype DefaultBodyLimit = 500;
// How long a request may take before it is given up.
constexpr int DefaultTimeoutMs = 15000;
}

// Interprets a finished reply the way the report upload expects it: the
// body up to the announced length (500 bytes when none is announced), read
// as GBK text; a transport failure or an HTTP error status is a failure text.
QString HttpReplyText(bool transportFailed, int httpStatus, const QByteArray& contentLength,
                      const QByteArray& body);

// An asynchronous GET: the event loop keeps running (windows repaint and
// respond) while it waits, and the wait is bounded by a timeout.
class HttpGetRequest : public QObject
{
    Q_OBJECT
public:
    explicit HttpGetRequest(QObject* parent = nullptr);
    ~HttpGetRequest() override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Starts the request; finished() follows exactly once, also for a URL
    // that cannot be used.
    void start(const QUrl& url);
    // Gives up a running request without emitting finished().
    void cancel();
    bool isRunning() const { return reply_ != nullptr || unusableUrlPending_; }

signals:
    void finished(const QString& replyText);

private:
    void onReplyFinished();
    void onTimeout();

    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;
    QTimer* timer_;
    int timeoutMs_ = HttpGetText::DefaultTimeoutMs;
    bool timedOut_ = false;
    bool unusableUrlPending_ = false;
};

// The blocking form: runs a local event loop until the reply is in.
std::string HttpGet(const QUrl& url, int timeoutMs = HttpGetText::DefaultTimeoutMs);
