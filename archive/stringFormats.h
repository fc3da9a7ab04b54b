#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reversible text encodings of binary data, looked up by their numeric id: a plain copy, hexadecimal
// (upper and lower case), Base64, uuencode and xxencode.
namespace archive {

class EStringFormat : public platform::Exception {
public:
    using Exception::Exception;
};

// A format is used through its one registered instance; it holds no state.
class TStringFormat {
public:
    virtual ~TStringFormat() = default;

    virtual std::string TextToBinary(std::string_view text) const;
    virtual std::string BinaryToText(std::string_view data) const;
    virtual std::string DisplayName() const;
    virtual int FormatId() const;
    // `fromText`: is `value` a text of this format; otherwise: can these bytes be written in it.
    virtual bool IsValidText(std::string_view value, bool fromText) const;
};

class TStringFormat_HEX : public TStringFormat {
public:
    std::string TextToBinary(std::string_view text) const override;
    std::string BinaryToText(std::string_view data) const override;
    std::string DisplayName() const override;
    int FormatId() const override;
    bool IsValidText(std::string_view value, bool fromText) const override;
    // The digits (and, for the subclasses, the symbols) first, then the further characters a text may hold.
    virtual std::string_view Alphabet() const;
};

class TStringFormat_HEXL : public TStringFormat_HEX {
public:
    std::string DisplayName() const override;
    int FormatId() const override;
    std::string_view Alphabet() const override;
};

class TStringFormat_MIME64 : public TStringFormat_HEX {
public:
    std::string TextToBinary(std::string_view text) const override;
    std::string BinaryToText(std::string_view data) const override;
    std::string DisplayName() const override;
    int FormatId() const override;
    std::string_view Alphabet() const override;
};

class TStringFormat_UU : public TStringFormat {
public:
    std::string TextToBinary(std::string_view text) const override;
    std::string BinaryToText(std::string_view data) const override;
    std::string DisplayName() const override;
    int FormatId() const override;
    bool IsValidText(std::string_view value, bool fromText) const override;
    // The 64 symbols by value, then the further characters a text may hold.
    virtual std::string_view Alphabet() const;
};

class TStringFormat_XX : public TStringFormat_UU {
public:
    std::string DisplayName() const override;
    int FormatId() const override;
    std::string_view Alphabet() const override;
};

inline constexpr int fmtCOPY = 1;
inline constexpr int fmtHEX = 16;
inline constexpr int fmtHEXL = 1016;
inline constexpr int fmtMIME64 = 4196;
inline constexpr int fmtUU = 21845;
inline constexpr int fmtXX = 22616;
// -1 asks for the default format, Base64.
inline constexpr int fmtDEFAULT = -1;

// The registered format of that id, or nullptr.
const TStringFormat* FindStringFormat(int id);
// Registers a format by its id; a later one of the same id replaces the earlier one. The formats
// above are registered from the start; the caller keeps `format` alive while it is registered.
void RegisterStringFormat(const TStringFormat& format);

// `len` below 0: up to the first zero byte. Raise EStringFormat for an unknown id or unfit input.
std::string BinaryToFormat(const void* data, std::int64_t len, int id = fmtDEFAULT);
std::string FormatToBinary(const char* text, std::int64_t len, int id = fmtDEFAULT);

} // namespace archive
