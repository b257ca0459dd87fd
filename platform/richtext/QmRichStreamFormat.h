#pragma once

// Inside the document stream codec (not for use outside platform/richtext):
// the format properties a stream stores, each under a name of its own so that
// stored documents do not depend on Qt's numbering, and the parts shared by
// the reader, the encoder, the decoder and the readable dump.

#include "platform/richtext/QmRichStream.h"

#include <QCborMap>
#include <QCborValue>
#include <QTextFormat>
#include <span>
#include <vector>

namespace QmRichStreamDetail {

enum class TKind
{
    Bool,
    Int,
    Double,
    String,
    Strings,
    Color,
    Length,
    Lengths,
    Tabs
};

// A stored property: its name in the stream, its Qt property and kind, and
// for numbers the range a value must lie in to be read (others are left out).
struct TProp
{
    const char* Name;
    int Id;
    TKind Kind;
    double Min = 0;
    double Max = 0;
};

using TProps = std::span<const TProp>;

extern const TProps CharProps;
extern const TProps BlockProps;
extern const TProps ListProps;
extern const TProps TableProps;
extern const TProps CellProps;
extern const TProps RootProps;
// The character look a table cell gives its first line: the character
// properties the cell does not have a meaning of its own for. A cell's map
// stores them beside its own, their names prefixed with CellCharPrefix
// (StoredCellCharProps: the same properties under those names).
const std::vector<TProp>& CellCharProps();
inline constexpr char CellCharPrefix[] = "char.";
const std::vector<TProp>& StoredCellCharProps();

// The stored properties of Format as a map; values that cannot be stored (a
// brush without a colour) are left out.
QCborMap EncodeProps(const QTextFormat& Format, TProps Props);
// At most how many bytes the stream takes around what a node holds (its
// formats, counted by EncodedPropsBound, and its text, counted apart): for a
// paragraph, a run of text or a picture, a table and a table cell.
inline constexpr qint64 ParagraphBytesBound = 32;
inline constexpr qint64 RunBytesBound = 12;
inline constexpr qint64 TableBytesBound = 48;
inline constexpr qint64 CellBytesBound = 48;
// At least as many bytes as the CBOR of EncodeProps(Format, Props) takes,
// found without writing it (texts counted by their UTF-8 bytes): a stream's
// size is bounded by it before the stream is written.
qint64 EncodedPropsBound(const QTextFormat& Format, TProps Props);
// The bytes of Text in UTF-8, and of Text as a CBOR string.
qint64 Utf8Size(QStringView Text);
qint64 EncodedTextSize(QStringView Text);
// Sets the properties found in Map; values of the wrong type or out of any
// sensible range are left out.
void DecodeProps(QTextFormat& Format, const QCborValue& Map, TProps Props);

// Keeps only the stored properties of a format, so formats compare the way
// they will after a save and a load.
template <typename F> F Filtered(const QTextFormat& Format, TProps Props)
{
    F result;
    for (const TProp& prop : Props)
        if (Format.hasProperty(prop.Id))
            result.setProperty(prop.Id, Format.property(prop.Id));
    return result;
}

// Parses the CBOR tree after the signature; an EQmError when it is none.
QCborMap ParseTop(const QByteArray& Bytes);

} // namespace QmRichStreamDetail
