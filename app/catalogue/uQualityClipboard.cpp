/*
 * Decides, without any window, which object each copy and paste of the catalogue tab touches and
 * what text it uses. A copy Tag from 1 to 6 selects a row of CopyKinds for the marker and the
 * notice, and QualityCopyObject and QualityCopyText pick and serialise the object. The paste
 * functions fill a TQualityPaste with the parent, marker and term key. ClipboardBeginsWith checks
 * that a clipboard text starts with a given marker line.
 */
#include "app/catalogue/uQualityClipboard.h"

#include "app/catalogue/uQualityCatalogue.h"
#include "foundation/uObjects.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"

#include <iterator>

namespace {

// The copy kinds in Tag order (Tag 1 first).
struct TCopyKind
{
    const QString* Marker;
    const char* TermKey; // the kind the notice names
    const char* Copied;  // the rest of the notice
};

// Row Tag − 1 belongs to copy Tag; the order must match the Tag cases in QualityCopyObject and
// QualityCopyText.
const TCopyKind CopyKinds[] = {
    {&SClipboardSection, "Section", " скопирован в буфер обмена."},
    {&SClipboardQuality, "Quality", " скопирован в буфер обмена."},
    {&SClipboardCrit, "Crit", " скопирован в буфер обмена."},
    {&SClipboardQuest, "Quest", " скопировано в буфер обмена."},
    {&SClipboardCritScale, "Scales", " скопирована в буфер обмена."},
    {&SClipboardQualityScale, "Scales", " скопирована в буфер обмена."},
};

const TCopyKind* CopyKind(int Tag)
{
    // Tags outside 1..6, such as 0 or 7, give nullptr, which the callers turn into an empty
    // string.
    if (Tag < 1 || Tag > static_cast<int>(std::size(CopyKinds)))
        return nullptr;
    return &CopyKinds[Tag - 1];
}

} // namespace

QString QualityCopyMarker(int Tag)
{
    const TCopyKind* kind = CopyKind(Tag);
    return kind ? *kind->Marker : QString();
}

TQmObject* QualityCopyObject(int Tag, const TQualityClipboardFocus& Focus)
{
    switch (Tag) {
    case 1:
        return Focus.Section;
    case 2:
    case 6:
        return Focus.Quality;
    case 3:
    case 5:
        return Focus.Crit;
    case 4:
        return Focus.Quest;
    default:
        return nullptr;
    }
}

bool QualityCopyReadsCrits(int Tag)
{
    return Tag == 1 || Tag == 2;
}

QString QualityCopyText(int Tag, const TQualityClipboardFocus& Focus)
{
    // Returns early when the focus lacks the object for this Tag, so the dereferences below never
    // see nullptr.
    if (!QualityCopyObject(Tag, Focus))
        return QString();
    QString text;
    switch (Tag) {
    case 1:
        // Every quality of the section has its criteria read again first, so the text holds their
        // current tasks and gradations; the first failed read returns a null string.
        for (TQmQuality* quality : Focus.Section->Qualities)
            if (!ReadCritsAgain(quality, true))
                return QString();
        text = Focus.Section->GetClipboardText(true);
        break;
    case 2:
        if (!ReadCritsAgain(Focus.Quality, true))
            return QString();
        text = Focus.Quality->GetClipboardText(true);
        break;
    case 3:
        text = Focus.Crit->GetClipboardText(true);
        break;
    case 4:
        text = Focus.Quest->GetClipboardText(true);
        break;
    case 5:
        // A scale copy writes only its owner's gradation list, not the owner itself.
        text = TQmKorvinetObject::GetListText(Focus.Crit->Scales, TQmScale::ClassRef());
        break;
    case 6:
        text = TQmKorvinetObject::GetListText(Focus.Quality->Scales, TQmScale::ClassRef());
        break;
    default:
        return QString();
    }
    // For example, Tag 3 gives SClipboardCrit, then ClipboardLineEnd, then the criterion's text;
    // ClipboardBeginsWith later checks this first line.
    return QualityCopyMarker(Tag) + ClipboardLineEnd + text;
}

QString QualityCopyNotice(int Tag)
{
    const TCopyKind* kind = CopyKind(Tag);
    if (!kind)
        return QString();
    return RawTerm(QString::fromLatin1(kind->TermKey)) + QString::fromUtf8(kind->Copied);
}

TQualityPaste QualityObjectPaste(int Tag, const TQualityClipboardFocus& Focus)
{
    switch (Tag) {
    case 1:
        // A section text always adds its qualities to the section given.
        return {Focus.Section, true, SClipboardSection, QStringLiteral("Section2_low")};
    case 2: {
        // Focused must be non-null, because two nullptrs compare equal and would otherwise count
        // as the section being focused.
        const bool onSection = Focus.Focused && Focus.Focused == Focus.Section;
        return {onSection ? static_cast<TQmObject*>(Focus.Section) : Focus.Quality, onSection,
                SClipboardQuality, QStringLiteral("Quality2_low")};
    }
    case 3: {
        const bool onQuality = Focus.Focused && Focus.Focused == Focus.Quality;
        return {onQuality ? static_cast<TQmObject*>(Focus.Quality) : Focus.Crit, onQuality,
                SClipboardCrit, QStringLiteral("Quests2_low")};
    }
    default:
        return {};
    }
}

TQualityPaste QualityQuestPaste(bool AsTask, const TQualityClipboardFocus& Focus)
{
    TQualityPaste paste;
    // Tasks and answers both use the task marker; only Parent and CreateTop differ.
    paste.Marker = SClipboardQuest;
    paste.TermKey = QStringLiteral("Quests2_low");
    paste.CreateTop = AsTask;
    if (!AsTask) {
        paste.Parent = Focus.Quest;
    } else if (Focus.Crit) {
        paste.Parent = Focus.Crit;
    } else if (Focus.Quality && Focus.Quest) {
        // All tasks of the quality are shown: the task's own criterion.
        paste.Parent = Focus.Quality->Crits.FindByValue(KeyId, Focus.Quest->GetAsString(KeyCritId));
    }
    return paste;
}

bool QualityQuestPasteAsTask(bool FromItem, int ItemTag, const TQualityClipboardFocus& Focus)
{
    return FromItem ? ItemTag == 1 : Focus.Crit != nullptr;
}

TQualityPaste QualityScalePaste(int Tag, const TQualityClipboardFocus& Focus)
{
    TQualityPaste paste;
    paste.TermKey = QStringLiteral("Scales2_low");
    // Tag 0 means the quality and Tag 1 the criterion; any other Tag leaves Parent null and Marker
    // empty.
    if (Tag == 0) {
        paste.Parent = Focus.Quality;
        paste.Marker = SClipboardQualityScale;
    } else if (Tag == 1) {
        paste.Parent = Focus.Crit;
        paste.Marker = SClipboardCritScale;
    }
    return paste;
}

bool ClipboardBeginsWith(const QString& Text, const QString& Marker)
{
    // An empty marker never matches, so a TQualityPaste with an empty Marker rejects every text.
    if (Marker.isEmpty() || !Text.startsWith(Marker))
        return false;
    // The marker must be the whole first line: with marker "ABC", the text "ABCD" fails, while
    // "ABC\r\n…", "ABC\n…" or exactly "ABC" passes.
    return Text.size() == Marker.size() || Text[Marker.size()] == u'\r' ||
           Text[Marker.size()] == u'\n';
}
