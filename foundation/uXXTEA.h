#pragma once

// XXTEA (Corrected Block TEA) over byte strings and in-memory streams. A text
// of L bytes becomes ceil(L / 4) + 1 little-endian 32-bit words (the last one
// holding L), enciphered as one block and written back as 4 bytes per word.

#include "foundation/uQmGlobalsObject.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

using TLongWordDynArray = std::vector<quint32>;

// The bytes of S as little-endian words (the last word zero-filled), with one
// more word holding the length of S when IncludeLength.
TLongWordDynArray StrToLongs(const QByteArray& S, bool IncludeLength);
// 4 bytes per word, little-endian. With IncludeLength the last word is the
// length L: the result is the first L bytes, or empty when L exceeds 4 times
// the number of words.
QByteArray LongsToStr(const TLongWordDynArray& Words, bool IncludeLength);

// XXTEA over the whole of V in place with the key K (zero words added up to
// four); a block of fewer than two words is left unchanged. Return V.
TLongWordDynArray& XXTEAEncrypt(TLongWordDynArray& V, TLongWordDynArray K);
TLongWordDynArray& XXTEADecrypt(TLongWordDynArray& V, TLongWordDynArray K);

// Cipher text of S under the key text Key; empty for an empty S.
QByteArray EncryptStr(const QByteArray& S, const QByteArray& Key);
// Plain text of the cipher text S; empty for an empty S or a bad length word.
QByteArray DecryptStr(const QByteArray& S, const QByteArray& Key);

// DecryptStr in place: Data's words are deciphered where they lie (with zero
// bytes added up to a whole word first), then Data is cut to the stored
// length, or emptied for a bad length word. Only the first 16 bytes of Key
// count, as with the other routines.
void DecryptBytes(QByteArray& Data, const QByteArray& Key);

// Replace the whole content of the stream by its cipher (plain) text. False,
// with the stream untouched, for an empty stream or a failure.
bool EncryptStream(TQmMemoryStream& Stream, const QByteArray& Key);
bool DecryptStream(TQmMemoryStream& Stream, const QByteArray& Key);
