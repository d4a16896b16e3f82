/*
 * Listens on a free local port and answers an HTTP request with the Status and Body set at that
 * moment, so one server can play several pages in a row. Replies are sent from Qt signals, so the
 * caller's check must let events run while it waits.
 */
#pragma once
// A version page served on 127.0.0.1 for the new-version check.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

#include "tests/gui/GuiTestSupport.h"

namespace orl::test {

// Answers every request with one fixed status and body.
class TVersionServer {
public:
    TVersionServer() {
        App();
        if (!FServer.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen");
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    // Content-Length counts bytes, so the body is turned into UTF-8 before it is
                    // measured.
                    const QByteArray body = Body.toUtf8();
                    socket->write("HTTP/1.1 " + QByteArray::number(Status) + " X\r\nContent-Type: text/html\r\n" +
                                  "Content-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending bytes are written; the disconnected signal
                    // then deletes the socket.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/ORLV.htm").arg(FServer.serverPort()); }

    int Status = 200;
    QString Body;

private:
    QTcpServer FServer;
};

}  // namespace orl::test
