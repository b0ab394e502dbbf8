/*
 * Sends a GET request and delivers its outcome as one text. start() creates the reply and starts
 * the timer; whichever ends first leads to onReplyFinished(), which has HttpReplyText judge the
 * result and emits finished(). reply_ marks the request under way and is cleared before that
 * signal. HttpGet wraps the same class in a local event loop for callers that must wait.
 */
#include "core/dialogs/HttpGet.h"

#include "core/Gbk.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
const QByteArray UserAgent = "JiBu/8";

QString GbkBytesToText(const QByteArray& bytes)
{
    return QString::fromStdString(GbkDecode(std::string_view(bytes.constData(), bytes.size())));
}
}

QString HttpReplyText(bool transportFailed, int httpStatus, const QByteArray& contentLength,
                      const QByteArray& body)
{
    // Without an HTTP answer the status is 0, which fails this test as well.
    if (transportFailed || httpStatus < 200 || httpStatus > 299)
        return HttpGetText::CannotConnect;
    qsizetype limit = HttpGetText::DefaultBodyLimit;
    if (!contentLength.isEmpty()) {
        bool ok = false;
        const qlonglong announced = contentLength.trimmed().toLongLong(&ok);
        if (!ok || announced < 0)
            return HttpGetText::CannotConnect;
        // The limit counts bytes, so the body is cut before decoding. A length of "0" gives the
        // empty text that means accepted; one that is negative or not a number is a failure.
        limit = static_cast<qsizetype>(announced);
    }
    return GbkBytesToText(body.left(limit));
}

HttpGetRequest::HttpGetRequest(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), timer_(new QTimer(this))
{
    // Connects directly, whatever proxy the application has set.
    network_->setProxy(QNetworkProxy::NoProxy);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &HttpGetRequest::onTimeout);
}

HttpGetRequest::~HttpGetRequest()
{
    cancel();
}

void HttpGetRequest::start(const QUrl& url)
{
    // A request still under way is dropped without a signal, so its reply cannot be taken for the
    // new one.
    cancel();
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // Reported from the event loop, like every other outcome.
        unusableUrlPending_ = true;
        QTimer::singleShot(0, this, [this] {
            if (!unusableUrlPending_)
                return;
            unusableUrlPending_ = false;
            emit finished(HttpGetText::CannotCreate);
        });
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    // Unpacked bodies only: the announced length must be the length read.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    timedOut_ = false;
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::finished, this, &HttpGetRequest::onReplyFinished);
    timer_->start(timeoutMs_);
}

void HttpGetRequest::cancel()
{
    unusableUrlPending_ = false;
    timer_->stop();
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    // abort() emits the reply's finished signal at once. Clearing reply_ and disconnecting first
    // keeps onReplyFinished() from reporting a request that was given up.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void HttpGetRequest::onTimeout()
{
    if (!reply_)
        return;
    // Must be set before abort(), which runs onReplyFinished() within the call.
    timedOut_ = true;
    reply_->abort(); // finishes the reply, which reports the failure
}

void HttpGetRequest::onReplyFinished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    timer_->stop();
    const bool failed = timedOut_ || reply->error() != QNetworkReply::NoError;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString text = HttpReplyText(failed, status, reply->rawHeader("Content-Length"),
                                       failed ? QByteArray() : reply->readAll());
    // Cleared before the signal, so a receiver sees isRunning() as false and may call start()
    // again.
    reply_ = nullptr;
    reply->deleteLater();
    emit finished(text);
}

std::string HttpGet(const QUrl& url, int timeoutMs)
{
    HttpGetRequest request;
    request.setTimeoutMs(timeoutMs);
    QString result;
    QEventLoop loop;
    QObject::connect(&request, &HttpGetRequest::finished, &loop, [&](const QString& text) {
        result = text;
        loop.quit();
    });
    // An unusable URL is also reported from the event loop, so quit() cannot come before exec()
    // and leave the loop waiting.
    request.start(url);
    loop.exec();
    return result.toStdString();
}
