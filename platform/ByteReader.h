// Bounds-checked little-endian reading of untrusted bytes (files, packets).
// Every read succeeds only when offset + size fits the buffer; a failed read
// yields 0 and marks the reader failed, so a short record fails as a whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Copies a value from or to bytes with no alignment (packed records). Only for
// places whose length was already checked; untrusted input goes through
// ByteReader.
template <typename T>
T LoadUnaligned(const void* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
void StoreUnaligned(void* p, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(p, &v, sizeof v);
}

class ByteReader {
public:
    ByteReader(const void* data, size_t length)
        : m_data(static_cast<const uint8_t*>(data)), m_length(data ? length : 0) {}
    explicit ByteReader(std::string_view bytes) : ByteReader(bytes.data(), bytes.size()) {}

    size_t Offset() const { return m_offset; }
    size_t Length() const { return m_length; }
    size_t Remaining() const { return m_offset <= m_length ? m_length - m_offset : 0; }
    bool Failed() const { return m_failed; }
    bool Ok() const { return !m_failed; }
    bool CanRead(size_t n) const { return !m_failed && n <= Remaining(); }
    const uint8_t* Current() const { return m_data + m_offset; }

    // Reads a trivially copyable value (packed record, integer, float).
    template <typename T>
    T Read() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v{};
        if (!CanRead(sizeof(T))) {
            m_failed = true;
            m_offset = m_length;
            return T{};
        }
        std::memcpy(&v, m_data + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return v;
    }
    uint8_t U8() { return Read<uint8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    uint64_t U64() { return Read<uint64_t>(); }
    int8_t I8() { return Read<int8_t>(); }
    int16_t I16() { return Read<int16_t>(); }
    int32_t I32() { return Read<int32_t>(); }
    int64_t I64() { return Read<int64_t>(); }
    float F32() { return Read<float>(); }
    double F64() { return Read<double>(); }

    bool ReadBytes(void* out, size_t n) {
        if (!CanRead(n)) {
            m_failed = true;
            m_offset = m_length;
            return false;
        }
        if (n) std::memcpy(out, m_data + m_offset, n);
        m_offset += n;
        return true;
    }
    std::string ReadString(size_t n) {
        if (!CanRead(n)) {
            m_failed = true;
            m_offset = m_length;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_data + m_offset), n);
        m_offset += n;
        return s;
    }
    // A fixed-width text field: bytes up to the first zero.
    std::string ReadFixedText(size_t fieldSize) {
        std::string s = ReadString(fieldSize);
        size_t z = s.find('\0');
        if (z != std::string::npos) s.resize(z);
        return s;
    }
    bool Skip(size_t n) {
        if (!CanRead(n)) {
            m_failed = true;
            m_offset = m_length;
            return false;
        }
        m_offset += n;
        return true;
    }
    bool Seek(size_t offset) {
        if (offset > m_length) {
            m_failed = true;
            return false;
        }
        m_offset = offset;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_offset = 0;
    bool m_failed = false;
};

// Little-endian appender, the writing counterpart of ByteReader.
class ByteWriter {
public:
    template <typename T>
    void Write(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const char* p = reinterpret_cast<const char*>(&v);
        m_bytes.append(p, sizeof(T));
    }
    void U8(uint8_t v) { Write(v); }
    void U16(uint16_t v) { Write(v); }
    void U32(uint32_t v) { Write(v); }
    void I32(int32_t v) { Write(v); }
    void F32(float v) { Write(v); }
    void F64(double v) { Write(v); }
    void Bytes(const void* p, size_t n) { m_bytes.append(static_cast<const char*>(p), n); }
    void FixedText(std::string_view s, size_t fieldSize) {
        std::string field(fieldSize, '\0');
        if (!s.empty()) std::memcpy(field.data(), s.data(), s.size() < fieldSize ? s.size() : fieldSize);
        m_bytes += field;
    }
    const std::string& bytes() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};
