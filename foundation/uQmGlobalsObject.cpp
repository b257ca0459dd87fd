/*
 * Implements the record, its line store, the list of records and the zero-filling array helpers. A
 * TQmObject keeps its lines in a TQmValues, which finds a name by an upper-cased key, either by
 * scanning or through a hash index once a record is large. Typed getters and setters all go
 * through the line's text, and setting an empty text removes the line. Objects attached to lines,
 * mostly TQmMemoryStream documents, are freed by the record only when it owns them, so every path
 * that drops a line releases unowned pointers first. TQmObjectList holds records through a deleter
 * that frees them only in an owning list.
 */
#include "foundation/uQmGlobalsObject.h"

#include "foundation/uQmIniFile.h"
#include "platform/QmError.h"

#include <algorithm>
#include <cmath>

// TQmMemoryStream ------------------------------------------------------------

void TQmMemoryStream::SetBytes(const QByteArray& Bytes)
{
    m_bytes = Bytes;
    m_position = 0;
}

void TQmMemoryStream::Clear()
{
    m_bytes.clear();
    m_position = 0;
}

void TQmMemoryStream::SetPosition(qint64 Position)
{
    // A position past the end is pulled back to the size, so Write never leaves a gap of unset
    // bytes between the old end and the new data.
    m_position = std::clamp<qint64>(Position, 0, m_bytes.size());
}

QByteArray TQmMemoryStream::Read(qint64 Count)
{
    if (Count <= 0 || m_position >= m_bytes.size())
        return {};
    // mid returns fewer bytes near the end, and the position moves by what was actually read: with
    // 10 bytes at position 8, Read(5) gives 2 bytes and leaves the position at 10.
    const QByteArray part = m_bytes.mid(m_position, Count);
    m_position += part.size();
    return part;
}

void TQmMemoryStream::Write(const QByteArray& Data)
{
    // With 10 bytes at position 8, writing 5 bytes gives end 13: the array grows to 13 and bytes 8
    // to 12 are overwritten.
    const qint64 end = m_position + Data.size();
    if (end > m_bytes.size())
        m_bytes.resize(end);
    std::copy(Data.begin(), Data.end(), m_bytes.begin() + m_position);
    m_position = end;
}

void TQmMemoryStream::CopyFrom(const TQmMemoryStream& Source)
{
    m_bytes = Source.m_bytes;
    m_position = 0;
}

// TQmValues ------------------------------------------------------------------

TQmAttached* TQmValues::TLine::Attached() const
{
    // Object is mutable, so this const getter can make the stream of an empty document on first
    // request; later calls return that same stream.
    if (Document && !Object)
        Object = std::make_unique<TQmMemoryStream>();
    return Object.get();
}

namespace {

// Name upper-cased; a name that is upper-case already (almost every one) is
// taken as it is, without running the case tables over it.
QString UpperKey(const QString& Name)
{
    // Any non-ASCII character or lower-case letter sends the whole name through toUpper ("Name"
    // gives "NAME"); "CODE" is returned as it is.
    for (const QChar c : Name)
        if (c.unicode() >= 0x80 || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return Name.toUpper();
    return Name;
}

} // namespace

int TQmValues::IndexOfName(const QString& Name) const
{
    return IndexOfKey(UpperKey(Name));
}

int TQmValues::IndexOfKey(const QString& Key) const
{
    // The index is non-empty only while the record has IndexedLines lines or more; a smaller
    // record scans its lines.
    if (!m_index.isEmpty()) {
        const auto it = m_index.constFind(Key);
        return it == m_index.constEnd() ? -1 : it.value();
    }
    // Scanning from the end finds the last of two lines with one key, as the hash does, where the
    // later insert overwrites the earlier one.
    for (int i = static_cast<int>(m_lines.size()) - 1; i >= 0; --i)
        if (m_lines[static_cast<size_t>(i)].Key == Key)
            return i;
    return -1;
}

void TQmValues::Append(const QString& Name, const QString& Value,
                       std::unique_ptr<TQmAttached> Object)
{
    Append(Name, UpperKey(Name), Value, std::move(Object));
}

void TQmValues::Append(const QString& Name, const QString& Key, const QString& Value,
                       std::unique_ptr<TQmAttached> Object)
{
    // Room for the lines of a typical record at once, not line by line.
    if (m_lines.empty())
        m_lines.reserve(8);
    m_lines.push_back({Name, Key, Value, false, std::move(Object)});
    const int count = static_cast<int>(m_lines.size());
    // The 16th line builds the whole index at once; each later line adds its own key, and lines
    // below 16 keep the index empty.
    if (count == IndexedLines)
        Reindex();
    else if (count > IndexedLines)
        m_index.insert(m_lines.back().Key, count - 1);
}

void TQmValues::RemoveAt(int Index)
{
    m_lines.erase(m_lines.begin() + Index);
    // Erasing shifts every later index down by one, so the index is rebuilt whole; below
    // IndexedLines it stays empty and lookups scan again.
    Reindex();
}

void TQmValues::Clear()
{
    m_lines.clear();
    m_index.clear();
}

void TQmValues::Reindex()
{
    m_index.clear();
    if (static_cast<int>(m_lines.size()) < IndexedLines)
        return;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i)
        m_index.insert(m_lines[static_cast<size_t>(i)].Key, i);
}

// TQmObject ------------------------------------------------------------------

TQmObject::~TQmObject()
{
    Clear();
}

void TQmObject::Clear()
{
    // An object the record does not own is released rather than freed, so clearing the lines
    // leaves it to its real owner.
    for (auto& line : m_values.m_lines)
        if (!line.Owned(OwnsObjects))
            static_cast<void>(line.Object.release());
    m_values.Clear();
}

void TQmObject::RemoveLine(int Index)
{
    auto& line = m_values.m_lines[Index];
    if (!line.Owned(OwnsObjects))
        static_cast<void>(line.Object.release());
    m_values.RemoveAt(Index);
}

void TQmObject::Delete(const QString& Name, const TOnDelete& OnDelete)
{
    const int i = m_values.IndexOfName(Name);
    if (i < 0)
        return;
    // The callback runs while the line still exists and may add, remove or reorder lines, so the
    // index found above may be stale.
    if (OnDelete)
        OnDelete(this, Name);
    // The callback may have changed the record.
    const int j = m_values.IndexOfName(Name);
    if (j >= 0)
        RemoveLine(j);
}

std::unique_ptr<TQmObject> TQmObject::Clone() const
{
    auto copy = std::make_unique<TQmObject>();
    // Only name and text are copied; a document line becomes a plain line with its text, and
    // Append recomputes each key.
    for (const auto& line : m_values.m_lines)
        copy->m_values.Append(line.Name, line.Value, nullptr);
    return copy;
}

void TQmObject::Assign(const TQmObject& Source)
{
    if (&Source == this)
        return;
    for (const auto& line : Source.m_values.m_lines) {
        auto* stream = dynamic_cast<TQmMemoryStream*>(line.Object.get());
        // A non-empty stream is copied into this record's own stream for the name; if that name
        // carries another kind of object here, nothing is copied.
        if (stream && stream->Size() > 0) {
            if (TQmMemoryStream* own = Stream(line.Name))
                own->CopyFrom(*stream);
        } else if (stream || (line.Document && !line.Object)) {
            // An empty document, made or not, is copied without making one.
            SetEmptyDocument(line.Name);
        } else {
            // An empty Value removes the line here, as in any setter.
            SetAsString(line.Name, line.Value);
        }
    }
}

void TQmObject::ReserveLines(int Count)
{
    // Only grows the capacity; a smaller Count leaves the vector as it is.
    if (Count > static_cast<int>(m_values.m_lines.capacity()))
        m_values.m_lines.reserve(static_cast<size_t>(Count));
}

TQmAttached* TQmObject::AddObject(const QString& Name, std::unique_ptr<TQmAttached> Obj)
{
    // A name that exists but carries nothing also yields nullptr here, so Obj is attached to that
    // line.
    if (TQmAttached* existing = GetObject(Name))
        return existing; // Obj is freed here
    TQmAttached* raw = Obj.get();
    SetObject(Name, std::move(Obj));
    return raw;
}

int TQmObject::LineIndex(const QString& Name)
{
    const int i = m_values.IndexOfName(Name);
    if (i >= 0)
        return i;
    // This is how a line with an empty value comes to exist, since the string setters never store
    // one.
    m_values.Append(Name, QString(), nullptr);
    return m_values.Count() - 1;
}

void TQmObject::SetObject(const QString& Name, std::unique_ptr<TQmAttached> Obj)
{
    auto& line = m_values.m_lines[LineIndex(Name)];
    // The replaced object is released when not owned, so only the unique_ptr assignment below
    // frees an owned one.
    if (!line.Owned(OwnsObjects))
        static_cast<void>(line.Object.release());
    line.Object = std::move(Obj);
    // An explicitly attached object ends the lazy-document state, so Owned then depends only on
    // OwnsObjects.
    line.Document = false;
}

TQmAttached* TQmObject::GetObject(const QString& Name) const
{
    const int i = m_values.IndexOfName(Name);
    return i < 0 ? nullptr : m_values.m_lines[i].Attached();
}

TQmMemoryStream* TQmObject::GetStream(const QString& Name) const
{
    return dynamic_cast<TQmMemoryStream*>(GetObject(Name));
}

TQmMemoryStream* TQmObject::Stream(const QString& Name)
{
    if (TQmAttached* existing = GetObject(Name))
        return dynamic_cast<TQmMemoryStream*>(existing);
    auto stream = std::make_unique<TQmMemoryStream>();
    TQmMemoryStream* raw = stream.get();
    SetObject(Name, std::move(stream));
    return raw;
}

bool TQmObject::SetEmptyDocument(const QString& Name)
{
    auto& line = m_values.m_lines[LineIndex(Name)];
    // No stream is made here; Attached makes it later, when anything asks for the object.
    if (!line.Object) {
        line.Document = true;
        return true;
    }
    auto* stream = dynamic_cast<TQmMemoryStream*>(line.Object.get());
    if (!stream)
        return false;
    stream->Clear();
    return true;
}

QString TQmObject::GetAsString(const QString& Name) const
{
    const int i = m_values.IndexOfName(Name);
    return i < 0 ? QString() : m_values.m_lines[i].Value;
}

int TQmObject::GetAsInteger(const QString& Name) const
{
    // A missing or non-numeric value reads as 0, through the default of StrToIntDef.
    return StrToIntDef(GetAsString(Name), 0);
}

qint64 TQmObject::GetAsInt64(const QString& Name) const
{
    return StrToInt64Def(GetAsString(Name), 0);
}

double TQmObject::GetAsFloat(const QString& Name) const
{
    return StrToFloatAnySep(GetAsString(Name), 0.0);
}

bool TQmObject::GetAsBoolean(const QString& Name) const
{
    const QString s = GetAsString(Name).trimmed();
    // "True" in any case is true; otherwise the text must parse to a non-zero number, so "1" is
    // true and "0", an empty text or "yes" are false.
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    // A number with either decimal separator, as GetAsFloat reads it.
    const double v = StrToFloatAnySep(s, 0.0);
    return v != 0 && !std::isnan(v);
}

TDateTime TQmObject::GetAsDateTime(const QString& Name) const
{
    TDateTime v = NoDate;
    // A value that fails to parse gives NoDate, whatever TryStrToDateTime left in v.
    if (!TryStrToDateTime(GetAsString(Name), v))
        return NoDate;
    return v;
}

void TQmObject::SetAsString(const QString& Name, const QString& Value)
{
    // The key is computed on each call; SetKeyedString lets a caller reuse one.
    SetKeyedString(Name, UpperKey(Name), Value);
}

void TQmObject::SetKeyedString(const QString& Name, const QString& Key, const QString& Value)
{
    const int i = m_values.IndexOfKey(Key);
    if (Value.isEmpty()) {
        // Removal goes through Delete, which looks the line up again by Name rather than by Key.
        if (i >= 0)
            Delete(Name);
        return;
    }
    if (i >= 0) {
        // An existing line keeps its position and its attached object; only the text changes.
        m_values.m_lines[i].Value = Value;
        return;
    }
    m_values.Append(Name, Key, Value, nullptr);
}

void TQmObject::SetAsInteger(const QString& Name, int Value)
{
    SetAsString(Name, QString::number(Value));
}

void TQmObject::SetAsInt64(const QString& Name, qint64 Value)
{
    SetAsString(Name, QString::number(Value));
}

void TQmObject::SetAsFloat(const QString& Name, double Value)
{
    SetAsString(Name, FloatToStr(Value));
}

void TQmObject::SetAsBoolean(const QString& Name, bool Value)
{
    // "1" and "0" are both non-empty, so false is stored as a line rather than removing it, and
    // GetAsBoolean reads both back.
    SetAsString(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TQmObject::SetAsDateTime(const QString& Name, TDateTime Value)
{
    SetAsString(Name, DateTimeToStr(Value));
}

bool TQmObject::LoadFromIni(const QString& FileName, const QString& Section)
{
    TQmIniFile ini(FileName);
    // The record is cleared only after the file has loaded, so a missing file leaves the current
    // lines untouched.
    if (!ini.Loaded())
        return false;
    Clear();
    for (const auto& [key, value] : ini.ReadSectionValues(Section))
        m_values.Append(key, value, nullptr);
    return true;
}

bool TQmObject::SaveToIni(const QString& FileName, const QString& Section) const
{
    TQmIniFile ini(FileName);
    for (const auto& line : m_values.m_lines)
        ini.WriteString(Section, line.Name, line.Value);
    // The file is rewritten only when a value changed or the file did not exist before.
    if (ini.Loaded() && !ini.Modified())
        return true;
    return ini.UpdateFile();
}

// TQmObjectList --------------------------------------------------------------

std::unique_ptr<TQmObject, TQmOptionalDelete> TQmObjectList::Hold(TQmObject* Object) const
{
    // The deleter carries the list's ownership flag, so destroying or erasing an entry frees the
    // record only in an owning list.
    return std::unique_ptr<TQmObject, TQmOptionalDelete>(Object, TQmOptionalDelete{m_owns});
}

TQmObject* TQmObjectList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EQmError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_items[static_cast<size_t>(Index)].get();
}

int TQmObjectList::IndexOf(const TQmObject* Object) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].get() == Object)
            return i;
    return -1;
}

TQmObject* TQmObjectList::Add(std::unique_ptr<TQmObject> Object)
{
    TQmObject* raw = Object.get();
    Insert(Count(), std::move(Object));
    return raw;
}

void TQmObjectList::Insert(int Index, std::unique_ptr<TQmObject> Object)
{
    if (Index < 0 || Index > Count())
        throw EQmError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // On this throw Object still holds the record and frees it when the parameter is destroyed.
    if (!m_owns)
        throw EQmError(QStringLiteral("An owned item was added to a list that borrows its items"));
    m_items.insert(m_items.begin() + Index, Hold(Object.release()));
}

TQmObject* TQmObjectList::Add(TQmObject* Object)
{
    Insert(Count(), Object);
    return Object;
}

void TQmObjectList::Insert(int Index, TQmObject* Object)
{
    if (Index < 0 || Index > Count())
        throw EQmError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    if (m_owns)
        throw EQmError(QStringLiteral("A borrowed item was added to a list that owns its items"));
    m_items.insert(m_items.begin() + Index, Hold(Object));
}

void TQmObjectList::Delete(int Index)
{
    // Called only for its bounds check, which throws before the erase.
    Items(Index);
    // Erasing runs TQmOptionalDelete, which frees the record only when the list owns it.
    m_items.erase(m_items.begin() + Index);
}

int TQmObjectList::Remove(TQmObject* Object)
{
    const int i = IndexOf(Object);
    if (i >= 0)
        Delete(i);
    return i;
}

std::unique_ptr<TQmObject> TQmObjectList::Extract(TQmObject* Object)
{
    const int i = IndexOf(Object);
    if (i < 0)
        return nullptr;
    // The pointer is released before the erase, so the deleter never frees the record; a
    // non-owning list returns nullptr because it never owned it.
    TQmObject* raw = m_items[static_cast<size_t>(i)].release();
    m_items.erase(m_items.begin() + i);
    return m_owns ? std::unique_ptr<TQmObject>(raw) : nullptr;
}

void TQmObjectList::Clear()
{
    m_items.clear();
}

void TQmObjectList::Move(int FromIndex, int ToIndex)
{
    // Both indices must name existing items, so ToIndex can be at most Count() - 1.
    Items(FromIndex);
    Items(ToIndex);
    if (FromIndex == ToIndex)
        return;
    // Erasing first, then inserting at ToIndex: [A,B,C] with Move(0, 2) becomes [B,C] and then
    // [B,C,A].
    auto item = std::move(m_items[static_cast<size_t>(FromIndex)]);
    m_items.erase(m_items.begin() + FromIndex);
    m_items.insert(m_items.begin() + ToIndex, std::move(item));
}

void TQmObjectList::Exchange(int Index1, int Index2)
{
    Items(Index1);
    Items(Index2);
    std::swap(m_items[static_cast<size_t>(Index1)], m_items[static_cast<size_t>(Index2)]);
}

TQmObject* TQmObjectList::FindByValue(const QString& Name, const QString& Value) const
{
    for (const auto& item : m_items)
        if (item->GetAsString(Name) == Value)
            return item.get();
    return nullptr;
}

void TQmObjectList::SelectByValue(const QString& Name, const QString& Value,
                                  TQmObjectDynArray& Items, bool IgnoreCase) const
{
    // The output is emptied first, so it holds only the matches of this call.
    Items.clear();
    const QString wanted = IgnoreCase ? UpperCase(Value) : Value;
    for (const auto& item : m_items) {
        const QString v = item->GetAsString(Name);
        if ((IgnoreCase ? UpperCase(v) : v) == wanted)
            Items.push_back(item.get());
    }
}

void TQmObjectList::DeleteValue(const QString& Name, const TQmObject::TOnDelete& OnDelete)
{
    for (const auto& item : m_items)
        item->Delete(Name, OnDelete);
}

void TQmObjectList::Sort(const std::function<bool(const TQmObject*, const TQmObject*)>& Less)
{
    // stable_sort keeps items with equal keys in their current order; Less must be a strict weak
    // order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const auto& A, const auto& B) { return Less(A.get(), B.get()); });
}

void TQmObjectList::SortByFloat(const QString& Name, bool Descending)
{
    Sort([&](const TQmObject* A, const TQmObject* B) {
        // Missing or non-numeric values read as 0 and sort together with real zeros.
        const double a = A->GetAsFloat(Name);
        const double b = B->GetAsFloat(Name);
        return Descending ? b < a : a < b;
    });
}

void TQmObjectList::SortByString(const QString& Name, bool Descending)
{
    Sort([&](const TQmObject* A, const TQmObject* B) {
        const int c = CompareText(A->GetAsString(Name), B->GetAsString(Name));
        // Only the sign of CompareText is used; equal texts compare as not less either way.
        return Descending ? c > 0 : c < 0;
    });
}

// Arrays ---------------------------------------------------------------------

namespace {

template <class T>
void SetLength2D(std::vector<std::vector<T>>& A, int Rows, int Cols)
{
    // Zero or negative Rows empty the array completely.
    if (Rows <= 0) {
        A.clear();
        return;
    }
    A.resize(static_cast<size_t>(Rows));
    for (auto& row : A) {
        // With Cols of 0 or less, each existing row keeps its length and is zeroed, while a row
        // added by the resize above stays empty.
        if (Cols > 0)
            row.assign(static_cast<size_t>(Cols), T(0));
        else
            std::fill(row.begin(), row.end(), T(0));
    }
}

} // namespace

void SetLength2DInt(T2DArrInteger& A, int Rows, int Cols)
{
    SetLength2D(A, Rows, Cols);
}

void SetLength2DDouble(T2DArrDouble& A, int Rows, int Cols)
{
    SetLength2D(A, Rows, Cols);
}

void SetLength3DInt(T3DArrInteger& A, int N1, int N2, int N3)
{
    // N1 below 1 empties the array; otherwise each plane is sized and zeroed by the 2D helper with
    // N2 and N3.
    if (N1 < 1) {
        A.clear();
        return;
    }
    A.resize(static_cast<size_t>(N1));
    for (auto& plane : A)
        SetLength2DInt(plane, N2, N3);
}

void SetLength3DDouble(T3DArrDouble& A, int N1, int N2, int N3)
{
    // Same rule as SetLength3DInt: N1 below 1 clears, and each plane goes through
    // SetLength2DDouble.
    if (N1 < 1) {
        A.clear();
        return;
    }
    A.resize(static_cast<size_t>(N1));
    for (auto& plane : A)
        SetLength2DDouble(plane, N2, N3);
}
