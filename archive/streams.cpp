#include "archive/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace archive {

std::int64_t SeekTarget(std::int64_t position, std::int64_t size, std::int64_t offset, SeekOrigin origin) {
    switch (origin) {
    case SeekOrigin::Beginning:
        return offset;
    case SeekOrigin::Current:
        return position + offset;
    case SeekOrigin::End:
        return size + offset;
    }
    return position;
}

std::int64_t TStream::Size() {
    const std::int64_t position = Position();
    const std::int64_t size = Seek(0, SeekOrigin::End);
    SetPosition(position);
    return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError();
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)));
    std::int64_t left = count;
    while (left > 0) {
        const auto piece = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
        source.ReadBuffer(buffer.data(), piece);
        WriteBuffer(buffer.data(), piece);
        left -= piece;
    }
    return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    if (position_ < 0)
        return 0;
    const std::int64_t available =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(data_.size()) - position_);
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, available);
    if (n > 0)
        std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0 || position_ < 0)
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    // Appending copies once; growing first would zero the new bytes before they are overwritten.
    if (position_ == static_cast<std::int64_t>(data_.size())) {
        data_.insert(data_.end(), bytes, bytes + count);
        position_ += count;
        return count;
    }
    if (position_ + count > static_cast<std::int64_t>(data_.size()))
        data_.resize(static_cast<std::size_t>(position_ + count));
    std::memcpy(data_.data() + position_, bytes, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    position_ = SeekTarget(position_, Size(), offset, origin);
    return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
    data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    position_ = std::min(position_, static_cast<std::int64_t>(data_.size()));
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

THandleStream::~THandleStream() {
    if (handle_ >= 0)
        ::close(handle_);
}

std::int64_t THandleStream::Read(void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const auto n =
            ::read(handle_, static_cast<char*>(buffer) + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t THandleStream::Write(const void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const auto n =
            ::write(handle_, static_cast<const char*>(buffer) + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t THandleStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const int whence = origin == SeekOrigin::Beginning ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    return ::lseek(handle_, offset, whence);
}

void THandleStream::SetSize(std::int64_t size) {
    if (::ftruncate(handle_, size) != 0)
        throw EWriteError();
    if (Position() > size)
        SetPosition(size);
}

bool THandleStream::Flush() {
    return ::fsync(handle_) == 0;
}

} // namespace archive
