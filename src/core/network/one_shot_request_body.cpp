/*
 * Serves a list of byte blocks and devices as one sequential stream. Appending adds to the total
 * that size() reports, so the pieces must be in place before a reader relies on the length.
 * Reading moves through them in order and never goes back.
 */
#include "core/network/one_shot_request_body.h"

#include <cstring>

OneShotRequestBody::OneShotRequestBody(QObject* parent) : QIODevice(parent) {}

OneShotRequestBody::~OneShotRequestBody() = default;

void OneShotRequestBody::append(QByteArray bytes)
{
    Piece piece;
    // Taken before the move, which may leave the source empty.
    piece.size = bytes.size();
    piece.bytes = std::move(bytes);
    total_ += piece.size;
    pieces_.push_back(std::move(piece));
}

void OneShotRequestBody::append(std::unique_ptr<QIODevice> device, qint64 size)
{
    Piece piece;
    piece.device = std::move(device);
    piece.size = size;
    total_ += size;
    pieces_.push_back(std::move(piece));
}

// The base class adds what it has buffered but not yet handed out; those bytes already count as
// consumed here.
qint64 OneShotRequestBody::bytesAvailable() const { return total_ - consumed_ + QIODevice::bytesAvailable(); }

qint64 OneShotRequestBody::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && current_ < pieces_.size()) {
        Piece& piece = pieces_[current_];
        // Stays within the current piece: with pieces of 3 and 5 bytes, a read of 6 takes 3 from
        // each in two turns.
        const qint64 wanted = qMin(maxSize - done, piece.size - piece.read);
        qint64 got = 0;
        if (piece.device) {
            got = piece.device->read(data + done, wanted);
            // A file that shrank under us cannot make up the promised length.
            if (got <= 0)
                return done > 0 ? done : -1;
        } else {
            std::memcpy(data + done, piece.bytes.constData() + piece.read, size_t(wanted));
            got = wanted;
        }
        piece.read += got;
        done += got;
        if (piece.read == piece.size) {
            // A finished piece is released at once, so its memory or device is not held until the
            // end.
            piece.bytes.clear();
            piece.device.reset();
            ++current_;
        }
    }
    consumed_ += done;
    return done;
}

qint64 OneShotRequestBody::writeData(const char*, qint64) { return -1; }
