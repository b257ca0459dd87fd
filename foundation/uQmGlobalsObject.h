#pragma once

// The record type of the program (a name=value property bag with attached
// in-memory streams), its owning list, and the dynamic arrays of the report
// data. Part of the module uQmGlobals.

#include "foundation/uQmRegional.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A date at or below this value counts as no date (1 January 100).
inline constexpr double NoDate = -657434.0;

// Something attached to a line of a record. The records own what is attached
// to them.
class TQmAttached
{
public:
    virtual ~TQmAttached() = default;
};

// An in-memory stream: the content of a rich-text field (a document stream).
class TQmMemoryStream : public TQmAttached
{
public:
    TQmMemoryStream() = default;
    explicit TQmMemoryStream(QByteArray Bytes) : m_bytes(std::move(Bytes)) {}

    const QByteArray& Bytes() const { return m_bytes; }
    // Replaces the whole content; the position goes to the start.
    void SetBytes(const QByteArray& Bytes);
    qint64 Size() const { return m_bytes.size(); }
    void Clear();

    qint64 Position() const { return m_position; }
    void SetPosition(qint64 Position);
    // Reads up to Count bytes from the position on.
    QByteArray Read(qint64 Count);
    // Writes at the position (growing the stream) and moves past the data.
    void Write(const QByteArray& Data);
    // Replaces the content by a full copy of Source's.
    void CopyFrom(const TQmMemoryStream& Source);

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

class TQmObject;

// The lines of a record, for walking them in order.
class TQmValues
{
public:
    int Count() const { return static_cast<int>(m_lines.size()); }
    const QString& Names(int Index) const { return m_lines.at(Index).Name; }
    const QString& ValueFromIndex(int Index) const { return m_lines.at(Index).Value; }
    TQmAttached* Objects(int Index) const { return m_lines.at(Index).Attached(); }
    // Index of Name (case ignored), -1 when absent.
    int IndexOfName(const QString& Name) const;
    // Index of the line whose name upper-cased is Key, -1 when absent.
    int IndexOfKey(const QString& Key) const;

private:
    friend class TQmObject;
    struct TLine
    {
        QString Name;
        QString Key; // Name upper-cased
        QString Value;
        // An empty document whose stream is made when it is first asked
        // for (Attached), so that a record read in bulk makes no stream for
        // a document that is empty. The record owns that stream, whatever
        // OwnsObjects says: nobody else ever held it.
        bool Document = false;
        mutable std::unique_ptr<TQmAttached> Object;

        // The object attached, making the document's stream first.
        TQmAttached* Attached() const;
        // Whether the record frees Object (OwnsObjects, or its own document).
        bool Owned(bool OwnsObjects) const { return OwnsObjects || Document; }
    };
    // From this many lines on, names are found through a hash index; a
    // smaller record (almost every one) scans its lines, which costs less
    // than making and filling an index.
    static constexpr int IndexedLines = 16;

    void Append(const QString& Name, const QString& Value, std::unique_ptr<TQmAttached> Object);
    void Append(const QString& Name, const QString& Key, const QString& Value,
                std::unique_ptr<TQmAttached> Object);
    void RemoveAt(int Index);
    void Clear();
    void Reindex();

    std::vector<TLine> m_lines;
    // Key -> line index, while there are IndexedLines lines or more. With two
    // lines of one name the last one is found, with or without the index.
    QHash<QString, int> m_index;
};

// The record: NAME=value lines with typed reads and writes. Names ignore case;
// line order is insertion order; a missing name reads as empty, 0, false or
// NoDate. Setters never store an empty value: setting one removes the line.
class TQmObject
{
public:
    using TOnDelete = std::function<void(TQmObject* Object, const QString& Name)>;

    TQmObject() = default;
    virtual ~TQmObject();
    TQmObject(const TQmObject&) = delete;
    TQmObject& operator=(const TQmObject&) = delete;

    // The record frees its attached objects; nothing in the program changes it.
    bool OwnsObjects = true;
    // The digest of the database row the record was last read from or
    // written to (TFbQuery::RowDigest), 0 when none: a save or a delete
    // changes that row only while it still holds exactly what was read
    // (uDBObjectsStoredRow.h). Clone and Assign leave it alone.
    quint64 StoredRow = 0;

    const TQmValues& Values() const { return m_values; }

    void Clear();
    // Removes Name (OnDelete is called first); nothing when Name is absent.
    void Delete(const QString& Name, const TOnDelete& OnDelete = {});
    // A plain record with a copy of all lines; attached objects are not copied.
    std::unique_ptr<TQmObject> Clone() const;
    // Merges Source into this record line by line: streams are copied into a
    // stream of this record's own, other lines are copied as text.
    void Assign(const TQmObject& Source);

    // Attaches Obj to Name unless Name already carries an object, in which case
    // Obj is dropped and the existing one kept. Returns the object attached.
    TQmAttached* AddObject(const QString& Name, std::unique_ptr<TQmAttached> Obj);
    // Attaches Obj to Name (appending a line with an empty value when Name is
    // absent), replacing and freeing an object attached before.
    void SetObject(const QString& Name, std::unique_ptr<TQmAttached> Obj);
    TQmAttached* GetObject(const QString& Name) const;
    TQmMemoryStream* GetStream(const QString& Name) const;
    // The stream under Name; an empty one is attached first when Name
    // carries none (nullptr when Name carries another kind of object).
    TQmMemoryStream* Stream(const QString& Name);
    // Name becomes an empty document: the stream it carries is emptied;
    // without one it gets an empty stream of its own (a line with an empty
    // value is appended when Name is absent). False, and nothing changes,
    // when Name carries another kind of object. The stream is made when
    // first asked for (GetObject, GetStream, Stream, Values().Objects), so
    // that many records cost no stream for an empty document; what any
    // caller sees is the same as with a stream attached here.
    bool SetEmptyDocument(const QString& Name);

    bool HasName(const QString& Name) const { return m_values.IndexOfName(Name) >= 0; }
    // Room for Count lines in all, so that a record about to be filled
    // (a row read into it) is sized once.
    void ReserveLines(int Count);

    QString GetAsString(const QString& Name) const;
    int GetAsInteger(const QString& Name) const;
    qint64 GetAsInt64(const QString& Name) const;
    double GetAsFloat(const QString& Name) const;
    bool GetAsBoolean(const QString& Name) const;
    TDateTime GetAsDateTime(const QString& Name) const;

    void SetAsString(const QString& Name, const QString& Value);
    // SetAsString with Key, Name upper-cased, made by the caller: once for a
    // column of a statement rather than once for every row it reads.
    void SetKeyedString(const QString& Name, const QString& Key, const QString& Value);
    void SetAsInteger(const QString& Name, int Value);
    void SetAsInt64(const QString& Name, qint64 Value);
    void SetAsFloat(const QString& Name, double Value);
    void SetAsBoolean(const QString& Name, bool Value);
    void SetAsDateTime(const QString& Name, TDateTime Value);

    // Replaces all lines by the key=value lines of Section when the file
    // exists (true); else nothing changes (false).
    bool LoadFromIni(const QString& FileName, const QString& Section);
    // Writes every line's value under its name into Section; keys of the
    // section that the record does not hold stay untouched. False when the file
    // cannot be written.
    bool SaveToIni(const QString& FileName, const QString& Section) const;

private:
    void RemoveLine(int Index);
    // The index of the line named Name; a line with an empty value is
    // appended when Name is absent.
    int LineIndex(const QString& Name);
    TQmValues m_values;
};

// Frees list items only when the list owns them.
struct TQmOptionalDelete
{
    bool Owns = true;
    void operator()(TQmObject* Object) const
    {
        if (Owns)
            std::default_delete<TQmObject>()(Object);
    }
};

using TQmObjectDynArray = std::vector<TQmObject*>;

// An ordered list of records, owning them (it frees them when they are removed
// and when it is destroyed) or, for a second view of records owned elsewhere,
// not owning.
class TQmObjectList
{
public:
    explicit TQmObjectList(bool OwnsObjects = true) : m_owns(OwnsObjects) {}
    virtual ~TQmObjectList() = default;
    TQmObjectList(const TQmObjectList&) = delete;
    TQmObjectList& operator=(const TQmObjectList&) = delete;

    bool OwnsObjects() const { return m_owns; }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The item at Index; EQmError "List index out of bounds (n)" when outside.
    TQmObject* Items(int Index) const;
    TQmObject* First() const { return Items(0); }
    TQmObject* Last() const { return Items(Count() - 1); }
    int IndexOf(const TQmObject* Object) const;

    // Adds an item: an owning list takes ownership.
    TQmObject* Add(std::unique_ptr<TQmObject> Object);
    void Insert(int Index, std::unique_ptr<TQmObject> Object);
    // Adds a borrowed item to a list that does not own its items.
    TQmObject* Add(TQmObject* Object);
    void Insert(int Index, TQmObject* Object);

    // Removes (and, when owning, frees) the item at Index.
    void Delete(int Index);
    // Removes Object when present (freeing it when owning); its former index or -1.
    int Remove(TQmObject* Object);
    // Removes Object without freeing it; the caller gets ownership when the
    // list owned it, else an empty pointer.
    std::unique_ptr<TQmObject> Extract(TQmObject* Object);
    void Clear();
    void Move(int FromIndex, int ToIndex);
    void Exchange(int Index1, int Index2);

    // First item whose text of Name equals Value exactly; nullptr when none.
    TQmObject* FindByValue(const QString& Name, const QString& Value) const;
    // Every item whose Name equals Value (upper-cased first with IgnoreCase).
    void SelectByValue(const QString& Name, const QString& Value, TQmObjectDynArray& Items,
                       bool IgnoreCase) const;
    void DeleteValue(const QString& Name, const TQmObject::TOnDelete& OnDelete = {});
    void SortByFloat(const QString& Name, bool Descending);
    void SortByString(const QString& Name, bool Descending);
    // Sorts by Less (a strict weak order); items of equal keys keep their order.
    void Sort(const std::function<bool(const TQmObject*, const TQmObject*)>& Less);

    // Iteration over the items (raw pointers).
    class const_iterator
    {
    public:
        using Base = std::vector<std::unique_ptr<TQmObject, TQmOptionalDelete>>::const_iterator;
        explicit const_iterator(Base It) : m_it(It) {}
        TQmObject* operator*() const { return m_it->get(); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& Other) const { return m_it != Other.m_it; }
        bool operator==(const const_iterator& Other) const { return m_it == Other.m_it; }

    private:
        Base m_it;
    };
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    std::unique_ptr<TQmObject, TQmOptionalDelete> Hold(TQmObject* Object) const;
    bool m_owns;
    std::vector<std::unique_ptr<TQmObject, TQmOptionalDelete>> m_items;
};

// A list whose items are of class T (a TQmObject descendant).
template <class T>
class TQmTypedList : public TQmObjectList
{
public:
    using TQmObjectList::TQmObjectList;
    T* Items(int Index) const { return static_cast<T*>(TQmObjectList::Items(Index)); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }
    T* Add(std::unique_ptr<T> Object)
    {
        return static_cast<T*>(TQmObjectList::Add(std::unique_ptr<TQmObject>(Object.release())));
    }
    T* Add(T* Object) { return static_cast<T*>(TQmObjectList::Add(static_cast<TQmObject*>(Object))); }
    T* FindByValue(const QString& Name, const QString& Value) const
    {
        return static_cast<T*>(TQmObjectList::FindByValue(Name, Value));
    }

    class const_iterator
    {
    public:
        explicit const_iterator(TQmObjectList::const_iterator It) : m_it(It) {}
        T* operator*() const { return static_cast<T*>(*m_it); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& Other) const { return m_it != Other.m_it; }
        bool operator==(const const_iterator& Other) const { return m_it == Other.m_it; }

    private:
        TQmObjectList::const_iterator m_it;
    };
    const_iterator begin() const { return const_iterator(TQmObjectList::begin()); }
    const_iterator end() const { return const_iterator(TQmObjectList::end()); }
};

// Dynamic arrays of the report data. They are resized only through the
// helpers below, which always leave every element 0.
using T2DArrInteger = std::vector<std::vector<int>>;
using T3DArrInteger = std::vector<T2DArrInteger>;
using T2DArrDouble = std::vector<std::vector<double>>;
using T3DArrDouble = std::vector<T2DArrDouble>;
using TStringDynArray = QStringList;

void SetLength2DInt(T2DArrInteger& A, int Rows, int Cols);
void SetLength2DDouble(T2DArrDouble& A, int Rows, int Cols);
void SetLength3DInt(T3DArrInteger& A, int N1, int N2, int N3);
void SetLength3DDouble(T3DArrDouble& A, int N1, int N2, int N3);
