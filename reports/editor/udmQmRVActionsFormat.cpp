// The format actions of the action module: the document's background
// (colour and tiled picture), its colour, the fill colour of text,
// paragraph, cell or table, and the properties of the item at the caret.

#include "platform/QmError.h"
#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/dialogs/ufRVEInsert.h"
#include "reports/editor/dialogs/ufRVETable.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/uQmRVEFormatOps.h"
#include "reports/editor/uQmRVETableOps.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Returns the colour of the root frame's background when it is a solid fill. A picture or no
// background gives an invalid QColor, which the colour dialogs receive as the starting colour.
QColor RootColor(const QTextDocument& Doc)
{
    const QBrush brush = Doc.rootFrame()->frameFormat().background();
    return brush.style() == Qt::SolidPattern ? brush.color() : QColor();
}

} // namespace

// Sets the background of the root frame, which spans the whole document, or clears it when Brush
// is NoBrush. The edit block makes the change one undo step.
void TdmQmRvActions::SetDocumentBackground(const QBrush& Brush)
{
    if (!Editable())
        return;
    // A cursor on the document only opens and closes the edit block, while the frame format itself
    // is set directly on the root frame.
    QTextCursor cursor(m_editor->document());
    cursor.beginEditBlock();
    QTextFrameFormat format = m_editor->document()->rootFrame()->frameFormat();
    // clearBackground removes the property instead of storing an empty brush.
    if (Brush.style() == Qt::NoBrush)
        format.clearBackground();
    else
        format.setBackground(Brush);
    m_editor->document()->rootFrame()->setFrameFormat(format);
    cursor.endEditBlock();
    // The viewport is repainted here so that the new background is drawn.
    m_editor->viewport()->update();
}

void TdmQmRvActions::CreateFormatActions()
{
    rvActionBackground1 = NewAction(
        "rvActionBackground1", QStringLiteral("&Фон..."),
        QStringLiteral("Фон документа: цвет или рисунок, повторяемый по всей странице"), 65,
        QKeySequence(), [this] {
            if (!Editable())
                return;
            // The chosen item is compared with these strings, so their positions decide the
            // branch: 0 is a colour, 1 a picture and 2 no background.
            const QStringList kinds{QStringLiteral("Цвет"), QStringLiteral("Рисунок"),
                                    QStringLiteral("Без фона")};
            bool ok = false;
            const QString kind =
                QInputDialog::getItem(m_editor, QStringLiteral("Фон"),
                                      QStringLiteral("Фон документа:"), kinds, 0, false, &ok);
            if (!ok)
                return;
            if (kind == kinds.at(2)) {
                // A default QBrush has style NoBrush, so SetDocumentBackground clears the
                // background.
                SetDocumentBackground(QBrush());
            } else if (kind == kinds.at(0)) {
                const QColor color = QmChooseColor(m_editor, RootColor(*m_editor->document()),
                                                   QStringLiteral("Цвет фона"));
                if (color.isValid())
                    SetDocumentBackground(color);
            } else {
                const QString fileName = QFileDialog::getOpenFileName(
                    m_editor, QStringLiteral("Рисунок фона"), SaveFolder,
                    QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp *.gif)"));
                if (fileName.isEmpty())
                    return;
                // The file is read through QmRVEPictureFileBytes with QmRichStreamMaxSize as the
                // limit, and then decoded from memory.
                QBuffer buffer;
                buffer.setData(QmRVEPictureFileBytes(fileName, QmRichStreamMaxSize));
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                const QImage image = reader.read();
                // An unreadable picture throws EQmError with the file name before anything is
                // changed.
                if (image.isNull())
                    throw EQmError(QStringLiteral("Рисунок %1 не прочитан").arg(fileName));
                // A brush made from an image is a texture brush, which repeats the picture over
                // the page.
                SetDocumentBackground(QBrush(image));
            }
        });
    rvActionColor1 = NewAction("rvActionColor1", QStringLiteral("&Цвет документа..."),
                               QStringLiteral("Цвет фона документа"), 66, QKeySequence(), [this] {
                                   if (!Editable())
                                       return;
                                   const QColor color =
                                       QmChooseColor(m_editor, RootColor(*m_editor->document()),
                                                     QStringLiteral("Цвет документа"));
                                   if (color.isValid())
                                       SetDocumentBackground(color);
                               });
    rvActionFillColor1 = NewAction(
        "rvActionFillColor1", QStringLiteral("Цвет &заливки..."),
        QStringLiteral("Цвет фона текста, абзаца, ячейки или таблицы"), 67, QKeySequence(), [this] {
            if (!Editable())
                return;
            TQmCellRange range;
            // SelectedCells fills range and reports whether the selection is in a table. That
            // chooses the preselected target: Cell in a table and Paragraph elsewhere.
            const bool inTable = SelectedCells(m_editor->textCursor(), range);
            TfRVEFillColor::TTarget target =
                inTable ? TfRVEFillColor::Cell : TfRVEFillColor::Paragraph;
            QColor color;
            // The dialog returns the chosen target and colour. When it returns false, the action
            // ends.
            if (!TfRVEFillColor::Execute(m_editor, inTable, target, color))
                return;
            EditSelection([&](QTextCursor& C) {
                switch (target) {
                case TfRVEFillColor::Text: {
                    QTextCharFormat format;
                    format.setBackground(color);
                    MergeChars(C, format);
                    break;
                }
                case TfRVEFillColor::Paragraph: {
                    QTextBlockFormat format;
                    format.setBackground(color);
                    MergeBlocks(C, format);
                    break;
                }
                case TfRVEFillColor::Cell:
                    // Each cell in range keeps its own cell format, with only the background
                    // replaced.
                    ForEachCell(range, [&](QTextTableCell& Cell) {
                        QTextTableCellFormat format = Cell.format().toTableCellFormat();
                        format.setBackground(color);
                        Cell.setFormat(format);
                    });
                    break;
                case TfRVEFillColor::Table: {
                    // The Table target colours the whole table of range, whatever part of it is
                    // selected.
                    QTextTableFormat format = range.Table->format();
                    format.setBackground(color);
                    range.Table->setFormat(format);
                    break;
                }
                }
            });
        });
    rvActionItemProperties1 =
        NewAction("rvActionItemProperties1", QStringLiteral("&Свойства объекта..."),
                  QStringLiteral("Размер рисунка, свойства таблицы или линии"), 68,
                  QKeySequence(Qt::ALT | Qt::Key_Return), [this] { ItemProperties(); });
}

// Decides from the caret what to edit. A picture is tried first, then a horizontal line in the
// current paragraph, then a table, which triggers the table properties action. With none of these,
// nothing happens.
void TdmQmRvActions::ItemProperties()
{
    if (!Editable())
        return;
    QTextCursor cursor = m_editor->textCursor();
    // A picture: the one selected, or the one just before the caret.
    QTextCursor picture = cursor;
    // Without a selection, the character before the caret is selected, so a picture just left of
    // the caret is found.
    if (!picture.hasSelection())
        picture.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    // A picture is a single U+FFFC character carrying an image format, and both are checked.
    if (picture.selectedText() == QString(QChar::ObjectReplacementCharacter) &&
        picture.charFormat().isImageFormat()) {
        QTextImageFormat image = picture.charFormat().toImageFormat();
        // The picture as the editor draws it, decoded once.
        const QImage natural = QmRichDecodedPicture(*m_editor->document(), image.name());
        // A width or height of 0 in the format is replaced by the decoded picture's size. For
        // example, a 640x480 picture with no size set is offered as 640 and 480.
        int width = image.width() > 0 ? static_cast<int>(image.width()) : natural.width();
        int height = image.height() > 0 ? static_cast<int>(image.height()) : natural.height();
        if (!TfRVEPictureSize::Execute(m_editor, width, height))
            return;
        image.setWidth(width);
        image.setHeight(height);
        // Setting the image format on the one-character selection resizes the picture as one undo
        // step.
        picture.beginEditBlock();
        picture.setCharFormat(image);
        picture.endEditBlock();
        return;
    }
    if (cursor.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        bool ok = false;
        const QTextLength width =
            cursor.blockFormat().lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        // A percentage width is offered as it is, and any other length type starts at 100. The
        // dialog allows 1 to 100 in steps of 1.
        const int percent = QInputDialog::getInt(
            m_editor, QStringLiteral("Горизонтальная линия"), QStringLiteral("Ширина, %:"),
            width.type() == QTextLength::PercentageLength ? static_cast<int>(width.rawValue())
                                                          : 100,
            1, 100, 1, &ok);
        if (ok)
            EditSelection([percent](QTextCursor& C) {
                QTextBlockFormat format;
                format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                                   QTextLength(QTextLength::PercentageLength, percent));
                C.mergeBlockFormat(format);
            });
        return;
    }
    if (cursor.currentTable())
        rvActionTableProperties1->trigger();
}

void TdmQmRvActions::UpdateFormatActions()
{
    const bool editable = Editable();
    for (QAction* action :
         {rvActionBackground1, rvActionColor1, rvActionFillColor1, rvActionItemProperties1})
        action->setEnabled(editable);
}
