#pragma once
// A one-request-at-a-time HTTP server on 127.0.0.1 for tests: it records the
// raw request head it receives and answers with prepared bytes, or never
// answers at all.
#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

class LocalHttpServer : public QObject
{
public:
    LocalHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    quint16 port() const { return server_.serverPort(); }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port()); }

    // The bytes sent back after a request has been read; answer(false) keeps
    // the connection open without a word.
    void setReply(const QByteArray& raw) { reply_ = raw; answer_ = true; }
    void neverAnswer() { answer_ = false; }

    const QByteArray& lastRequest() const { return request_; }
    int requestCount() const { return requests_; }

private:
    void accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            auto* received = new QByteArray;
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                received->append(socket->readAll());
                if (!received->contains("\r\n\r\n"))
                    return;
                request_ = *received;
                ++requests_;
                if (!answer_)
                    return;
                socket->write(reply_);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
        }
    }

    QTcpServer server_;
    QByteArray reply_;
    QByteArray request_;
    bool answer_ = true;
    int requests_ = 0;
};
