#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <string>
#include <vector>

// Byte streams the archive reads from and writes to: the caller's data, the archive file, memory
// copies of entries and the null sink of entry tests.
namespace archive {

class EStreamError : public platform::Exception {
public:
    using Exception::Exception;
};

class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
};

class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};

// A file that could not be created or opened: "Cannot create file "%s". %s" and its opening twin.
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

enum class SeekOrigin { Beginning, Current, End };

// The position a seek by `offset` from `origin` leads to, for a stream at `position` of `size` bytes.
std::int64_t SeekTarget(std::int64_t position, std::int64_t size, std::int64_t offset, SeekOrigin origin);

class TStream {
public:
    virtual ~TStream() = default;

    // Reads or writes up to `count` bytes and returns how many moved.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // Moves the position and returns the new one.
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual void SetSize(std::int64_t size) = 0;
    virtual std::int64_t Size();

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Beginning); }

    // The whole count or EReadError / EWriteError.
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);

    // Copies `count` bytes from the source's position; 0 copies all of the source from its start.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    void SetSize(std::int64_t size) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

    void Clear();
    const std::vector<char>& Memory() const { return data_; }
    std::string Text() const { return std::string(data_.begin(), data_.end()); }

private:
    std::vector<char> data_;
    std::int64_t position_ = 0;
};

// A stream over an operating-system file descriptor that it owns and closes.
class THandleStream : public TStream {
public:
    explicit THandleStream(int handle) : handle_(handle) {}
    ~THandleStream() override;
    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    void SetSize(std::int64_t size) override;

    int Handle() const { return handle_; }
    // Pushes the file's buffers to the disk; false when the system refused.
    bool Flush();

protected:
    THandleStream() = default;
    int handle_ = -1;
};

// Takes everything and holds nothing: the target of entry tests.
class TNullStream : public TStream {
public:
    std::int64_t Read(void*, std::int64_t count) override { return count; }
    std::int64_t Write(const void*, std::int64_t count) override { return count; }
    std::int64_t Seek(std::int64_t, SeekOrigin) override { return 0; }
    void SetSize(std::int64_t) override {}
};

} // namespace archive
