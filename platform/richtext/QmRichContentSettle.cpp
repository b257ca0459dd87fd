// A document read by one of Qt's importers given what the stream keeps of
// it (QmRichSettleImported).
//
// A page of some megabytes holds hundreds of thousands of runs and, when
// its lines are links that also name anchors (a listing of source code),
// as many formats: each format is settled once, the runs are visited in one
// pass, and the changes are made in as few steps as the runs allow (each
// step of Qt's document costs some microseconds).

#include "platform/richtext/QmRichContent.h"

#include "platform/QmBusy.h"
#include "platform/richtext/QmRichStreamFormat.h"
#include "platform/richtext/QmRichTable.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <iterator>
#include <vector>

using namespace QmRichStreamDetail;

namespace {

// Format with an explicit font family (Family, a list of one name, where it
// names none) and point size (that of Resolved, its font with any size step
// applied), the size step taken off. Whether that changed it.
bool SettleFont(QTextCharFormat& Format, const QFont& Resolved, const QVariant& Family)
{
    bool changed = false;
    if (!Format.hasProperty(QTextFormat::FontFamilies)) {
        Format.setProperty(QTextFormat::FontFamilies, Family);
        changed = true;
    }
    if (!Format.hasProperty(QTextFormat::FontPointSize) &&
        !Format.hasProperty(QTextFormat::FontPixelSize)) {
        Format.setFontPointSize(Resolved.pointSizeF());
        changed = true;
    }
    if (Format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        Format.clearProperty(QTextFormat::FontSizeAdjustment);
        changed = true;
    }
    return changed;
}

// A run is a link exactly when it has a link target. Whether that changed
// Format.
bool SettleLink(QTextCharFormat& Format)
{
    const bool link = !Format.anchorHref().isEmpty();
    if (link && !Format.isAnchor()) {
        Format.setAnchor(true);
        return true;
    }
    if (!link && Format.hasProperty(QTextFormat::IsAnchor)) {
        Format.clearProperty(QTextFormat::IsAnchor);
        return true;
    }
    return false;
}

// Source with only what the stream keeps of a run. The properties Qt's
// importers give that the stream does not keep are taken off a copy (one
// copy of the format); a format that holds still others is made anew from
// what is kept.
QTextCharFormat KeptOf(const QTextCharFormat& Source, int Kept)
{
    static const int notKept[] = {
        QTextFormat::FontUnderline,      QTextFormat::AnchorName,
        QTextFormat::FontFixedPitch,     QTextFormat::FontSizeAdjustment,
        QTextFormat::FontFamily,         QTextFormat::FontStyleHint,
        QTextFormat::FontStyleStrategy,  QTextFormat::FontKerning,
        QTextFormat::FontLetterSpacing,  QTextFormat::FontLetterSpacingType,
        QTextFormat::FontWordSpacing,    QTextFormat::FontStyleName,
        QTextFormat::FontStretch,        QTextFormat::FontHintingPreference,
        QTextFormat::TextUnderlineColor, QTextFormat::TextOutline,
        QTextFormat::TextToolTip,
    };
    QTextCharFormat format = Source;
    for (const int id : notKept)
        if (format.hasProperty(id))
            format.clearProperty(id);
    return format.propertyCount() == Kept ? format : Filtered<QTextCharFormat>(Source, CharProps);
}

// Whether two settled formats of runs hold the same: Qt compares formats
// by their properties in the order they were set, and the formats settled
// from different sources set them in different orders.
bool SameRuns(const QTextCharFormat& A, const QTextCharFormat& B)
{
    if (A.propertyCount() != B.propertyCount() || A.isImageFormat() || B.isImageFormat())
        return false;
    return std::all_of(CharProps.begin(), CharProps.end(), [&](const TProp& Prop) {
        return A.property(Prop.Id) == B.property(Prop.Id);
    });
}

// Whether the formats A and B of runs settle alike: they hold the same of
// what the stream keeps (the mark of a link aside, which follows the link's
// target) and the same size step. Found without settling B: the two parts
// of a link that also names an anchor, say.
bool SettleAlike(const QTextFormat& A, const QTextFormat& B)
{
    if (A.isImageFormat() || B.isImageFormat() ||
        A.property(QTextFormat::FontSizeAdjustment) != B.property(QTextFormat::FontSizeAdjustment))
        return false;
    return std::all_of(CharProps.begin(), CharProps.end(), [&](const TProp& Prop) {
        return Prop.Id == QTextFormat::IsAnchor || A.property(Prop.Id) == B.property(Prop.Id);
    });
}

// Whether the formats A and B of runs are links that settle alike but for
// their targets: they hold as many properties, the same of what the stream
// keeps otherwise and the same size step.
bool SettleAlikeButTarget(const QTextFormat& A, const QTextFormat& B)
{
    if (A.propertyCount() != B.propertyCount() || A.isImageFormat() || B.isImageFormat() ||
        A.stringProperty(QTextFormat::AnchorHref).isEmpty() ||
        B.stringProperty(QTextFormat::AnchorHref).isEmpty() ||
        A.property(QTextFormat::FontSizeAdjustment) != B.property(QTextFormat::FontSizeAdjustment))
        return false;
    return std::all_of(CharProps.begin(), CharProps.end(), [&](const TProp& Prop) {
        return Prop.Id == QTextFormat::IsAnchor || Prop.Id == QTextFormat::AnchorHref ||
               A.property(Prop.Id) == B.property(Prop.Id);
    });
}

// The cells of the tables in Frame. Qt's HTML reader drops a cell's border
// side given as 0px (our HTML writes all four), and a side without a width
// is drawn with the table's default: the grid of single lines came back
// thick and doubled. A cell's own look (that of its empty lines) takes an
// explicit font as its text does.
void SettleCells(QTextFrame& Frame, const QVariant& Family)
{
    static const int sides[] = {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                                QTextFormat::TableCellRightBorder,
                                QTextFormat::TableCellBottomBorder};
    QmForEachTable(Frame, [&](const QTextTable& Table) {
        QmForEachCell(Table, [&](QTextTableCell& Cell) {
            QTextTableCellFormat format = Cell.format().toTableCellFormat();
            bool changed = false;
            if (std::any_of(std::begin(sides), std::end(sides),
                            [&](int Side) { return format.hasProperty(Side); }))
                for (const int side : sides)
                    if (!format.hasProperty(side)) {
                        format.setProperty(side, 0.0);
                        changed = true;
                    }
            changed = SettleFont(format, Cell.format().font(), Family) || changed;
            if (changed)
                Cell.setFormat(format);
        });
    });
}

// A run's format once settled, whether settling changed it, and (when the
// size of the stream is counted) the bytes its format takes at most there.
struct TSettledFormat
{
    QTextCharFormat Format;
    bool Changed = false;
    qint64 Bytes = 0;
};

// A change of the document: the runs from Position on (Length characters)
// get the settled format Target (-1: they are a picture left out), or the
// document's first line gets it as its own look (BlockChar).
struct TChange
{
    int Position;
    int Length;
    int Target;
    bool BlockChar;
};

constexpr int NotSettled = -2;

// Makes the changes in Doc, pictures left out last.
void Apply(QTextDocument& Doc, const std::vector<TChange>& Changes,
           const std::vector<TSettledFormat>& Targets)
{
    QTextCursor cursor(&Doc);
    cursor.beginEditBlock();
    const auto apply = [&](const TChange& Change) {
        const QTextCharFormat& format = Targets[static_cast<size_t>(Change.Target)].Format;
        cursor.setPosition(Change.Position);
        if (Change.BlockChar) {
            cursor.setBlockCharFormat(format);
        } else {
            cursor.setPosition(Change.Position + Change.Length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    };
    const auto joins = [](const TChange& Change) {
        return !Change.BlockChar && Change.Target >= 0;
    };
    // Where changes follow each other without a gap (text not cut by tables
    // or pictures left out), the format most of them give is given to all
    // their text in one step, and only the others are made one by one: a
    // listing whose line numbers are links takes one step a line, not two.
    std::vector<int> uses(Targets.size(), 0);
    for (size_t from = 0; from < Changes.size();) {
        size_t to = from + 1;
        if (joins(Changes[from]))
            while (to < Changes.size() && joins(Changes[to]) &&
                   Changes[to].Position == Changes[to - 1].Position + Changes[to - 1].Length)
                ++to;
        int common = -1;
        if (to - from > 2) {
            for (size_t i = from; i < to; ++i) {
                const int target = Changes[i].Target;
                int& used = uses[static_cast<size_t>(target)];
                if (++used > 1 && (common < 0 || used > uses[static_cast<size_t>(common)]))
                    common = target;
            }
            for (size_t i = from; i < to; ++i)
                uses[static_cast<size_t>(Changes[i].Target)] = 0;
        }
        if (common >= 0) {
            const TChange& last = Changes[to - 1];
            apply({Changes[from].Position, last.Position + last.Length - Changes[from].Position,
                   common, false});
        }
        for (size_t i = from; i < to; ++i)
            if (Changes[i].Target >= 0 && Changes[i].Target != common)
                apply(Changes[i]);
        from = to;
    }
    // Positions stay true from the end.
    for (auto it = Changes.crbegin(); it != Changes.crend(); ++it)
        if (it->Target < 0) {
            cursor.setPosition(it->Position);
            cursor.setPosition(it->Position + it->Length, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    cursor.endEditBlock();
}

} // namespace

void QmRichSettleImported(QTextDocument& Doc,
                          const std::function<QString(const QString& Name)>& Picture,
                          TQmSettledSize* Size)
{
    const QVariant family = QVariant(QStringList{Doc.defaultFont().family()});
    // A page holds many formats (every anchor makes one): each is settled
    // once, by its index in the document.
    const QList<QTextFormat> formats = Doc.allFormats();
    const auto valid = [&](int Index) { return Index >= 0 && Index < formats.size(); };
    std::vector<int> targetOf(static_cast<size_t>(formats.size()), NotSettled);
    std::vector<TSettledFormat> targets;
    targets.reserve(static_cast<size_t>(formats.size()));
    QHash<QString, QString> pictures;
    const auto settled = [&](QTextCharFormat Format, bool Changed) {
        const qint64 bytes = Size ? EncodedPropsBound(Format, CharProps) : 0;
        targets.push_back({std::move(Format), Changed, bytes});
        return static_cast<int>(targets.size()) - 1;
    };
    // The format settled last that was no picture.
    int lastNew = -1;
    const auto target = [&](int Index) {
        if (!valid(Index))
            return -1;
        int& found = targetOf[static_cast<size_t>(Index)];
        if (found != NotSettled)
            return found;
        const QTextCharFormat source = formats.at(Index).toCharFormat();
        // A link like the one settled last but for its target (the next
        // line's number in a listing) takes its settled format with its own
        // target.
        if (valid(lastNew) && SettleAlikeButTarget(formats.at(lastNew), source)) {
            const TSettledFormat& model =
                targets[static_cast<size_t>(targetOf[static_cast<size_t>(lastNew)])];
            QTextCharFormat format = model.Format;
            const QString href = source.anchorHref();
            const qint64 bytes =
                Size ? model.Bytes - EncodedTextSize(format.anchorHref()) + EncodedTextSize(href)
                     : 0;
            format.setAnchorHref(href);
            targets.push_back({std::move(format), true, bytes});
            found = static_cast<int>(targets.size()) - 1;
            lastNew = Index;
            return found;
        }
        if (!source.isImageFormat()) {
            lastNew = Index;
            // Only what the stream keeps: the document shows what is saved,
            // and the many formats that differ only in what it does not keep
            // (the names of anchors, which Qt hashes alike) become one.
            const int kept = static_cast<int>(
                std::count_if(CharProps.begin(), CharProps.end(),
                              [&](const TProp& Prop) { return source.hasProperty(Prop.Id); }));
            const bool onlyKept = kept == source.propertyCount();
            QTextCharFormat format = onlyKept ? source : KeptOf(source, kept);
            // source.font() is resolved against the document's default
            // font, with the size step applied.
            bool changed = SettleFont(format, source.font(), family) || !onlyKept;
            changed = SettleLink(format) || changed;
            found = settled(std::move(format), changed);
            return found;
        }
        const QString name = source.toImageFormat().name();
        const auto known = pictures.constFind(name);
        const QString stored = known != pictures.cend() ? known.value() : Picture(name);
        pictures.insert(name, stored);
        found = -1;
        if (!stored.isEmpty()) {
            QTextCharFormat format = Filtered<QTextCharFormat>(source, CharProps);
            SettleFont(format, source.font(), family);
            QTextImageFormat image;
            image.merge(format);
            image.setName(stored);
            found = settled(image, image != source);
        }
        return found;
    };
    // The bytes the stream takes for a format of the document as it is, each
    // counted once.
    std::vector<qint64> blockBytes(Size ? formats.size() : 0, -1);
    std::vector<qint64> charBytes(Size ? formats.size() : 0, -1);
    const auto bytesOf = [&](std::vector<qint64>& Known, int Index, TProps Props) {
        if (!valid(Index))
            return qint64(0);
        qint64& bytes = Known[static_cast<size_t>(Index)];
        if (bytes < 0)
            bytes = EncodedPropsBound(formats.at(Index), Props);
        return bytes;
    };

    // A change for about every other run of a page (formats, blocks and
    // runs grow together).
    std::vector<TChange> changes;
    changes.reserve(static_cast<size_t>(formats.size()));
    const auto changed = [&](int Target) {
        return Target < 0 || targets[static_cast<size_t>(Target)].Changed;
    };
    // The runs from Position on get Target: one change with the runs before
    // them that get the same format. Runs that differed only in what the
    // stream does not keep, and the lines of a page's preformatted text
    // (their runs and the ends of the lines between them), are one change.
    const auto change = [&](int Position, int Length, int Target) {
        TChange* last = changes.empty() ? nullptr : &changes.back();
        const bool follows = last && !last->BlockChar && last->Position + last->Length == Position;
        if (follows &&
            (last->Target == Target || (last->Target >= 0 && Target >= 0 &&
                                        SameRuns(targets[static_cast<size_t>(last->Target)].Format,
                                                 targets[static_cast<size_t>(Target)].Format))))
            last->Length += Length;
        else if (changed(Target))
            changes.push_back({Position, Length, Target, false});
    };
    // Whether the format of a line's end is a look of its own, each format
    // asked once.
    std::vector<signed char> ownLooks(static_cast<size_t>(formats.size()), -1);
    const auto ownLook = [&](int Index) {
        signed char& own = ownLooks[static_cast<size_t>(Index)];
        if (own < 0)
            own = formats.at(Index).objectIndex() == -1 && !formats.at(Index).isImageFormat();
        return own == 1;
    };
    qint64 paragraphs = 0;
    qint64 bytes = 0;
    int lastSource = -1;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
        ++paragraphs;
        // A line's own look (its empty lines take their height from it) is
        // the format of the end of the line before it. The look of a line
        // that begins a table cell (or follows a table) is the mark of the
        // cell (or the table's end): the cells are settled below.
        const int start = block.position();
        const int blockChar = block.charFormatIndex();
        if (valid(blockChar) && ownLook(blockChar)) {
            const int look = target(blockChar);
            if (start == 0) {
                if (changed(look))
                    changes.push_back({0, 0, look, true});
            } else {
                change(start - 1, 1, look);
            }
            if (Size)
                bytes += targets[static_cast<size_t>(look)].Bytes;
        } else if (Size) {
            bytes += bytesOf(charBytes, blockChar, CharProps);
        }
        if (Size)
            bytes +=
                ParagraphBytesBound + bytesOf(blockBytes, block.blockFormatIndex(), BlockProps);
        int position = start;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int source = fragment.charFormatIndex();
            // A run that settles as the one before it does joins its change
            // without being settled itself.
            const TChange* last = changes.empty() ? nullptr : &changes.back();
            if (valid(source) && targetOf[static_cast<size_t>(source)] == NotSettled && last &&
                !last->BlockChar && last->Position + last->Length == position &&
                valid(lastSource) && targetOf[static_cast<size_t>(lastSource)] == last->Target &&
                last->Target >= 0 && SettleAlike(formats.at(lastSource), formats.at(source)))
                targetOf[static_cast<size_t>(source)] = last->Target;
            const int run = target(source);
            const int length = fragment.length();
            change(position, length, run);
            position += length;
            lastSource = source;
            if (Size && run >= 0)
                bytes += RunBytesBound + targets[static_cast<size_t>(run)].Bytes;
        }
        QmBusyTick();
    }
    Apply(Doc, changes, targets);
    SettleCells(*Doc.rootFrame(), family);
    if (Size)
        *Size = {paragraphs, bytes};
}
