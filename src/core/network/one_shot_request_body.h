#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>
#include <vector>

// A request body that can be read once and never rewound. Qt's HTTP layer silently sends a
// request again when a kept-alive connection closes before the reply; it does so only by
// rewinding the body, so with this body a request that changes state reaches the server at
// most once and an interrupted one fails to its caller (QNetworkReply::ContentReSendError).
//
// The body is the given pieces one after the other: bytes, or a device streamed as it is read.
class OneShotRequestBody : public QIODevice {
    Q_OBJECT
public:
    explicit OneShotRequestBody(QObject* parent = nullptr);
    ~OneShotRequestBody() override;

    void append(QByteArray bytes);
    // Takes ownership; `size` bytes are read from it.
    void append(std::unique_ptr<QIODevice> device, qint64 size);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 size() const override { return total_; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Piece {
        QByteArray bytes;
        std::unique_ptr<QIODevice> device;
        qint64 size = 0;
        qint64 read = 0;
    };
    std::vector<Piece> pieces_;
    std::size_t current_ = 0;
    qint64 total_ = 0;
    qint64 consumed_ = 0;
};
