#pragma once

#include <QByteArray>

// A failure the server plays for the next requests of one endpoint key, so tests reach the
// client's failure paths.
struct DevServerFault {
    enum class Kind {
        Status,       // answer `status` with `body` (an error envelope when the body is empty)
        Delay,        // wait `delayMs`, then answer normally
        WrongShape,   // a 200 reply whose body has the wrong shape (see `shape`)
        Drop,         // close the connection without a reply; QNetworkAccessManager resends a request
                      // once when that happens, so drop(2) is what fails one client call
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
    Shape shape = Shape::DataText;
    int delayMs = 0;    // also applies before the other kinds
    int count = 1;      // requests still to fail; negative for all of them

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
};
