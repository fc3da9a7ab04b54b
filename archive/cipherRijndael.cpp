#include "archive/cipherRijndael.h"

#include <array>
#include <bit>

namespace archive {

namespace {

// Words hold a column of the state, its first byte in the top bits.
constexpr std::size_t kScheduleWords = 60;

constexpr std::uint8_t times2(std::uint8_t x) {
    return static_cast<std::uint8_t>(x << 1 ^ ((x & 0x80) != 0 ? 0x1B : 0));
}

constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = times2(a))
        if ((b & 1) != 0)
            product ^= a;
    return product;
}

constexpr std::array<std::uint8_t, 256> makeSBox() {
    // 3 generates the field's multiplicative group: with x = 3^k, the inverse of x is 3^(255 - k). Walking
    // the powers once keeps the table within a compiler's constant-evaluation step limit.
    std::array<std::uint8_t, 256> power{};
    std::array<std::uint8_t, 256> logarithm{};
    std::uint8_t p = 1;
    for (std::size_t k = 0; k < 255; ++k, p = static_cast<std::uint8_t>(times2(p) ^ p)) {
        power[k] = p;
        logarithm[p] = static_cast<std::uint8_t>(k);
    }
    std::array<std::uint8_t, 256> box{};
    for (std::size_t x = 0; x < 256; ++x) {
        // The multiplicative inverse (0 for 0), then the affine map.
        const std::uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        std::uint8_t s = inverse;
        for (int r = 1; r <= 4; ++r)
            s ^= static_cast<std::uint8_t>(inverse << r | inverse >> (8 - r));
        box[x] = static_cast<std::uint8_t>(s ^ 0x63);
    }
    return box;
}

constexpr auto kSBox = makeSBox();
// Entries of the published S-box (FIPS-197, figure 7).
static_assert(kSBox[0x00] == 0x63 && kSBox[0x01] == 0x7C && kSBox[0x53] == 0xED && kSBox[0xFF] == 0x16);

constexpr std::array<std::uint8_t, 256> makeInverseSBox() {
    std::array<std::uint8_t, 256> box{};
    for (std::size_t x = 0; x < 256; ++x)
        box[kSBox[x]] = static_cast<std::uint8_t>(x);
    return box;
}

constexpr auto kInverseSBox = makeInverseSBox();

constexpr std::uint32_t column(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return std::uint32_t{a} << 24 | std::uint32_t{b} << 16 | std::uint32_t{c} << 8 | d;
}

// SubBytes and MixColumns of one byte in the first row; the other rows are rotations of it.
constexpr std::array<std::uint32_t, 256> makeEncryptTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::size_t x = 0; x < 256; ++x) {
        const std::uint8_t s = kSBox[x];
        table[x] = column(multiply(s, 2), s, s, multiply(s, 3));
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> makeDecryptTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::size_t x = 0; x < 256; ++x) {
        const std::uint8_t s = kInverseSBox[x];
        table[x] = column(multiply(s, 14), multiply(s, 9), multiply(s, 13), multiply(s, 11));
    }
    return table;
}

constexpr auto kEncrypt = makeEncryptTable();
constexpr auto kDecrypt = makeDecryptTable();

std::uint8_t byteOf(std::uint32_t word, int index) {
    return static_cast<std::uint8_t>(word >> (24 - 8 * index));
}

std::uint32_t subWord(std::uint32_t w) {
    return column(kSBox[byteOf(w, 0)], kSBox[byteOf(w, 1)], kSBox[byteOf(w, 2)], kSBox[byteOf(w, 3)]);
}

std::uint32_t inverseMixColumn(std::uint32_t w) {
    const std::uint8_t a = byteOf(w, 0), b = byteOf(w, 1), c = byteOf(w, 2), d = byteOf(w, 3);
    return column(multiply(a, 14) ^ multiply(b, 11) ^ multiply(c, 13) ^ multiply(d, 9),
                  multiply(a, 9) ^ multiply(b, 14) ^ multiply(c, 11) ^ multiply(d, 13),
                  multiply(a, 13) ^ multiply(b, 9) ^ multiply(c, 14) ^ multiply(d, 11),
                  multiply(a, 11) ^ multiply(b, 13) ^ multiply(c, 9) ^ multiply(d, 14));
}

std::uint32_t load(const std::uint8_t* p) {
    return column(p[0], p[1], p[2], p[3]);
}

void store(std::uint32_t w, std::uint8_t* p) {
    for (int i = 0; i < 4; ++i)
        p[i] = byteOf(w, i);
}

// One round over the four columns; `shift` picks the columns that feed each row (1 for encryption,
// 3 for decryption) and `table` the combined substitution and mixing.
template <int shift>
void mixRound(std::uint32_t* s, const std::uint32_t* key, const std::array<std::uint32_t, 256>& table) {
    std::uint32_t t[4];
    for (int c = 0; c < 4; ++c)
        t[c] = table[byteOf(s[c], 0)] ^ std::rotr(table[byteOf(s[(c + shift) % 4], 1)], 8) ^
               std::rotr(table[byteOf(s[(c + 2 * shift) % 4], 2)], 16) ^
               std::rotr(table[byteOf(s[(c + 3 * shift) % 4], 3)], 24) ^ key[c];
    std::copy(t, t + 4, s);
}

template <int shift>
void lastRound(std::uint32_t* s, const std::uint32_t* key, const std::array<std::uint8_t, 256>& box) {
    std::uint32_t t[4];
    for (int c = 0; c < 4; ++c)
        t[c] = column(box[byteOf(s[c], 0)], box[byteOf(s[(c + shift) % 4], 1)],
                      box[byteOf(s[(c + 2 * shift) % 4], 2)], box[byteOf(s[(c + 3 * shift) % 4], 3)]) ^
               key[c];
    std::copy(t, t + 4, s);
}

} // namespace

TCipher_Rijndael::TCipher_Rijndael() : TCipher(CipherContext(), "TCipher_Rijndael") {}

TCipher_Rijndael::TCipher_Rijndael(std::string& key) : TCipher_Rijndael() {
    InitKey(key);
}

void TCipher_Rijndael::SetKey(const std::uint8_t* key, std::size_t size, const std::uint8_t* vector) {
    CheckKeySize(size);
    size = std::min<std::size_t>(size, 32);
    rounds_ = size <= 16 ? 10 : size <= 24 ? 12 : 14;
    std::array<std::uint8_t, 32> padded{};
    std::copy_n(key, size, padded.begin());

    std::uint32_t* enc = Schedule().data();
    std::uint32_t* dec = enc + kScheduleWords;
    const int keyWords = rounds_ - 6;
    const int words = 4 * (rounds_ + 1);
    for (int i = 0; i < keyWords; ++i)
        enc[i] = load(padded.data() + 4 * i);
    std::uint32_t roundConstant = 1;
    for (int i = keyWords; i < words; ++i) {
        std::uint32_t w = enc[i - 1];
        if (i % keyWords == 0) {
            w = subWord(std::rotl(w, 8)) ^ roundConstant << 24;
            roundConstant = times2(static_cast<std::uint8_t>(roundConstant));
        } else if (keyWords > 6 && i % keyWords == 4) {
            w = subWord(w);
        }
        enc[i] = enc[i - keyWords] ^ w;
    }
    // The equivalent inverse cipher: round keys in reverse, the inner ones through InvMixColumns.
    for (int r = 0; r <= rounds_; ++r)
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t w = enc[4 * (rounds_ - r) + c];
            dec[4 * r + c] = r == 0 || r == rounds_ ? w : inverseMixColumn(w);
        }
    padded.fill(0);
    asm volatile("" : : "r"(padded.data()) : "memory");
    FinishInit(vector);
}

void TCipher_Rijndael::EncryptBlock(std::uint8_t* block) {
    const std::uint32_t* key = Schedule().data();
    std::uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = load(block + 4 * c) ^ key[c];
    for (int r = 1; r < rounds_; ++r)
        mixRound<1>(s, key + 4 * r, kEncrypt);
    lastRound<1>(s, key + 4 * rounds_, kSBox);
    for (int c = 0; c < 4; ++c)
        store(s[c], block + 4 * c);
}

void TCipher_Rijndael::DecryptBlock(std::uint8_t* block) {
    const std::uint32_t* key = Schedule().data() + kScheduleWords;
    std::uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = load(block + 4 * c) ^ key[c];
    for (int r = 1; r < rounds_; ++r)
        mixRound<3>(s, key + 4 * r, kDecrypt);
    lastRound<3>(s, key + 4 * rounds_, kInverseSBox);
    for (int c = 0; c < 4; ++c)
        store(s[c], block + 4 * c);
}

} // namespace archive
