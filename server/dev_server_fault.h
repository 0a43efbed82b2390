#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// A failure the server plays for the next requests of one endpoint key, so tests reach the
// client's failure paths.
struct DevServerFault {
    enum class Kind {
        Status,       // answer `status` with `body` (an error envelope when the body is empty)
        Delay,        // wait `delayMs`, then answer normally
        WrongShape,   // a 200 reply whose body has the wrong shape (see `shape`)
        Drop,         // close the connection without a reply; Qt's HTTP layer sends a GET again when
                      // that happens, so drop(2) or more is what fails one GET of the client
        AnswerThenDrop,  // handle the request as usual (its changes are made), then close without a reply
        Drip,         // a 200 whose body of `bodyBytes` bytes comes one byte every `intervalMs`
        Flood,        // a 200 of `bodyBytes` bytes without a Content-Length, ended by closing
        Declare,      // only the headers of a 200 announcing a body of `bodyBytes` bytes
    };
    enum class Shape {
        DataText,       // {"status":"success","data":"..."}
        ItemsText,      // {"status":"success","data":{"items":"..."}}
        NonJson,        // an HTML page
        Empty,          // no body at all
        JsonArray,      // a JSON list instead of an object
    };

    Kind kind = Kind::Status;
    int status = 500;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;   // extra headers of a Status reply
    Shape shape = Shape::DataText;
    int delayMs = 0;    // also applies before the other kinds
    int count = 1;      // requests still to fail; negative for all of them
    int intervalMs = 0;
    qint64 bodyBytes = 0;

    static DevServerFault httpStatus(int status, QByteArray body = {}, int count = 1) {
        DevServerFault fault;
        fault.kind = Kind::Status;
        fault.status = status;
        fault.body = std::move(body);
        fault.count = count;
        return fault;
    }
    static DevServerFault delay(int delayMs, int count = 1) {
        DevServerFault fault;
        fault.kind = Kind::Delay;
        fault.delayMs = delayMs;
        fault.count = count;
        return fault;
    }
    static DevServerFault wrongShape(Shape shape, int count = 1) {
        DevServerFault fault;
        fault.kind = Kind::WrongShape;
        fault.shape = shape;
        fault.count = count;
        return fault;
    }
    static DevServerFault drop(int count = 1) {
        DevServerFault fault;
        fault.kind = Kind::Drop;
        fault.count = count;
        return fault;
    }
    static DevServerFault answerThenDrop(int count = 1) {
        DevServerFault fault;
        fault.kind = Kind::AnswerThenDrop;
        fault.count = count;
        return fault;
    }
    static DevServerFault drip(qint64 bodyBytes, int intervalMs) {
        DevServerFault fault;
        fault.kind = Kind::Drip;
        fault.bodyBytes = bodyBytes;
        fault.intervalMs = intervalMs;
        return fault;
    }
    static DevServerFault flood(qint64 bodyBytes) {
        DevServerFault fault;
        fault.kind = Kind::Flood;
        fault.bodyBytes = bodyBytes;
        return fault;
    }
    static DevServerFault declare(qint64 bodyBytes) {
        DevServerFault fault;
        fault.kind = Kind::Declare;
        fault.bodyBytes = bodyBytes;
        return fault;
    }
};
