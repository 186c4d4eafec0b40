/*
 * Converts between bytes and standard Base64 text. The encoder packs up to three bytes into a
 * 24-bit group and emits four characters, using "=" for the missing bytes. The decoder shifts
 * 6-bit digit values into the same kind of group and emits one to three bytes for every four
 * digits, depending on the padding seen.
 */
#include "VLBase64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its index in kAlphabet; -1 marks anything else.
int DigitValue(wchar_t ch)
{
    if (ch >= L'A' && ch <= L'Z')
        return ch - L'A';
    if (ch >= L'a' && ch <= L'z')
        return ch - L'a' + 26;
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0' + 52;
    if (ch == L'+')
        return 62;
    if (ch == L'/')
        return 63;
    return -1;
}

}  // namespace

VLString VLBase64Encode(const uint8_t* data, size_t size)
{
    VLString text;
    int lineLength = 0;
    for (size_t i = 0; i < size; i += 3) {
        // The break is checked before a group is written, so the text never ends in a line feed.
        // 48 bytes give 64 characters on one line, and 49 bytes add a line feed and one more
        // group.
        if (lineLength >= 64) {
            text += L'\n';
            lineLength = 0;
        }
        // Missing bytes count as zero. The single byte 0x4D gives group 0x4D0000, digits 19 and
        // 16, and the text "TQ==".
        uint32_t group = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size)
            group |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < size)
            group |= data[i + 2];
        wchar_t digits[4] = {static_cast<wchar_t>(kAlphabet[(group >> 18) & 63]),
                             static_cast<wchar_t>(kAlphabet[(group >> 12) & 63]),
                             i + 1 < size ? static_cast<wchar_t>(kAlphabet[(group >> 6) & 63]) : L'=',
                             i + 2 < size ? static_cast<wchar_t>(kAlphabet[group & 63]) : L'='};
        text.Append(digits, 4);
        lineLength += 4;
    }
    return text;
}

bool VLBase64Decode(const VLString& text, std::vector<uint8_t>& data)
{
    data.clear();
    uint32_t group = 0;
    int digits = 0;
    int padding = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t ch = text[i];
        if (ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n')
            continue;
        int value = 0;
        // "=" adds a zero digit, so the group still shifts by six bits.
        if (ch == L'=') {
            // Padding only closes a group of two or three digits.
            if (digits < 2) {
                data.clear();
                return false;
            }
            ++padding;
        } else {
            value = DigitValue(ch);
            // A digit after any "=" fails. Setting padding to 3 after a padded group makes any
            // later digit fail too.
            if (value < 0 || padding > 0) {
                data.clear();
                return false;
            }
        }
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++digits == 4) {
            data.push_back(static_cast<uint8_t>(group >> 16));
            // Two "=" leave one byte and one "=" leaves two: "TQ==" decodes to the single byte
            // 0x4D.
            if (padding < 2)
                data.push_back(static_cast<uint8_t>(group >> 8));
            if (padding < 1)
                data.push_back(static_cast<uint8_t>(group));
            group = 0;
            digits = 0;
            if (padding > 0)
                padding = 3;  // nothing may follow a padded group
        }
    }
    // Leftover digits mean a group cut short, so "TQ" fails. Empty or all-white-space text returns
    // true with no data.
    if (digits != 0) {
        data.clear();
        return false;
    }
    return true;
}
