/*
 * Builds and runs the program's message boxes. TQmDialog::Show builds a QMessageBox on the stack
 * with its icon, caption, buttons tagged with their modal result, an optional check box, an
 * optional countdown and an optional placement at the cursor. It then hands the box to the current
 * presenter, which is the modal one unless SetQmMessagePresenter installed another. While the box
 * is up, Form and CheckBox point into it and CountdownTick edits it; Show clears both pointers on
 * return and when the presenter throws. TBoxPresenter routes the core's boxes through the same
 * presenter path.
 */
#include "foundation/widgets/uQmGlobalsDialog.h"

#include "platform/desktop/QmDesktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

TQmDialog QmDialog;

// Presenter ------------------------------------------------------------------

namespace {

// Every button made by AddButton stores its modal result under this property name, and
// QmButtonModalResult reads it back.
const char* const kModalResultProperty = "qmModalResult";

class TModalPresenter : public TQmMessagePresenter
{
public:
    int Present(QMessageBox& Box, TQmDialog*) override
    {
        // After EndModalWindows, nothing is shown any more and every box answers mrCancel at once.
        if (ModalWindowsEnded())
            return mrCancel;
        Box.exec();
        // The result comes from the clicked button's property, not from the return value of exec.
        if (QAbstractButton* clicked = Box.clickedButton())
            return QmButtonModalResult(clicked);
        return mrCancel;
    }
};

TModalPresenter g_modalPresenter;
// While this is null, the modal presenter is the one in effect.
TQmMessagePresenter* g_presenter = nullptr;

QPushButton* AddButton(QMessageBox& Box, const QString& Text, QMessageBox::ButtonRole Role,
                       int ModalResult)
{
    QPushButton* button = Box.addButton(Text, Role);
    button->setProperty(kModalResultProperty, ModalResult);
    return button;
}

} // namespace

namespace {

// Set once by EndModalWindows and never cleared.
bool g_modalWindowsEnded = false;

} // namespace

void EndModalWindows()
{
    g_modalWindowsEnded = true;
    // Hiding a modal window ends its exec loop. Hidden windows and non-modal windows are left
    // alone.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowModality() != Qt::NonModal)
            window->hide();
}

bool ModalWindowsEnded()
{
    return g_modalWindowsEnded;
}

TQmMessagePresenter& QmMessagePresenter()
{
    return g_presenter ? *g_presenter : g_modalPresenter;
}

TQmMessagePresenter* SetQmMessagePresenter(TQmMessagePresenter* Presenter)
{
    TQmMessagePresenter* previous = g_presenter;
    g_presenter = Presenter;
    return previous;
}

int QmButtonModalResult(const QObject* Button)
{
    if (!Button)
        return mrNone;
    const QVariant v = Button->property(kModalResultProperty);
    // A button that carries no such property, such as one the program did not tag, gives mrNone,
    // and so does a null pointer.
    return v.isValid() ? v.toInt() : mrNone;
}

// The boxes of the core ------------------------------------------------------

namespace {

class TBoxPresenter : public TQmBoxPresenter
{
public:
    int ShowMessage(const QString& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) override
    {
        // Shows the box through QmDialog.Show, so these boxes share its state fields and
        // presenter.
        return QmDialog.Show(Msg, Type, Buttons);
    }

    void ShowLogBox(const QString& Text, TMsgDlgType Type) override
    {
        // Without an application object no widget can be created, so the text goes to standard
        // error instead.
        if (!QGuiApplication::instance()) {
            std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
            return;
        }
        QMessageBox box;
        switch (Type) {
        case mtInformation:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(QStringLiteral("Информация"));
            break;
        case mtWarning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QStringLiteral("Предупреждение"));
            break;
        case mtError:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(QStringLiteral("Ошибка"));
            break;
        // The types without a case of their own, confirmation and custom, get no icon and the
        // application's display name as their caption.
        default:
            box.setIcon(QMessageBox::NoIcon);
            box.setWindowTitle(QGuiApplication::applicationDisplayName());
            break;
        }
        // Texts from files, the database or the network are never markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(Text);
        QPushButton* ok = AddButton(box, QStringLiteral("OK"), QMessageBox::AcceptRole, mrOk);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        // The result is dropped because OK is the only answer. Passing nullptr tells the presenter
        // that no TQmDialog built this box.
        QmMessagePresenter().Present(box, nullptr);
    }
};

TBoxPresenter g_boxPresenter;

} // namespace

TQmBoxPresenter& QmBoxPresenter()
{
    return g_boxPresenter;
}

// TQmDialog ------------------------------------------------------------------

TQmDialog::TQmDialog() = default;
TQmDialog::~TQmDialog() = default;

QString TQmDialog::CaptionOf(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning:
        return QStringLiteral("Внимание");
    case mtError:
        return QStringLiteral("Ошибка");
    case mtInformation:
        return QStringLiteral("Информация");
    case mtConfirmation:
        return QStringLiteral("Подтверждение");
    case mtCustom:
        break;
    }
    // mtCustom, and any value outside the listed types, falls back to the application's display
    // name.
    return QGuiApplication::applicationDisplayName();
}

// Example: with Size 300 x 100, Cursor 1900,50 and WorkArea 0,0 1920 x 1080, the left edge 1750
// would end at 2050, so it becomes 1620, and the top edge 0 stays 0. A box wider than the work
// area is aligned to the right edge, and its left edge can then lie before WorkArea.x.
QPoint TQmDialog::PlaceAtCursor(const QSize& Size, const QPoint& Cursor, const QRect& WorkArea)
{
    int left = Cursor.x() - Size.width() / 2;
    if (left + Size.width() > WorkArea.x() + WorkArea.width())
        left = WorkArea.x() + WorkArea.width() - Size.width();
    else if (left < WorkArea.x())
        left = WorkArea.x();
    int top = Cursor.y() - Size.height() / 2;
    if (top + Size.height() > WorkArea.y() + WorkArea.height())
        top = WorkArea.y() + WorkArea.height() - Size.height();
    else if (top < WorkArea.y())
        top = WorkArea.y();
    return {left, top};
}

// Example: with CountdownSec 3, the first three ticks show 3, 2 and 1, the first one at opening.
// The fourth tick, three seconds later, closes the box.
void TQmDialog::CountdownTick()
{
    if (!Form)
        return;
    if (SecondsLeft >= 1) {
        if (CheckBox)
            CheckBox->setText(QStringLiteral("%1 (%2)").arg(CheckCaption).arg(SecondsLeft));
        else
            Form->setWindowTitle(QStringLiteral("%1 (%2)").arg(FormCaption).arg(SecondsLeft));
        --SecondsLeft;
        return;
    }
    // The timer is stopped first so that no further tick reaches the closing box.
    if (m_timer)
        m_timer->stop();
    // As if closed by its close box.
    Form->done(mrCancel);
    // This records on the box that the countdown closed it, not the user.
    Form->setProperty("qmClosedByCountdown", true);
}

int TQmDialog::Show(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                    const QString& CheckCaptionText, bool CheckState, int CountdownSec,
                    bool AtCursor)
{
    static_cast<void>(HelpCtx);
    // Reset first, so a box without a check box reports false.
    CheckBoxState = false;
    QMessageBox box;
    // Form points at this stack object only for the duration of the call.
    Form = &box;
    box.setTextFormat(Qt::PlainText);
    box.setText(Msg);
    switch (DlgType) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Kept in FormCaption so the countdown can append the seconds left to it.
    FormCaption = CaptionOf(DlgType);
    box.setWindowTitle(FormCaption);

    struct TButtonDef
    {
        TMsgDlgBtn Btn;
        const char16_t* Text;
        QMessageBox::ButtonRole Role;
        int Result;
    };
    // Buttons are added in the order of this table, and the first one other than Help becomes the
    // default, so Yes comes before No and No before OK. Any flag in Buttons that is not in the
    // table is ignored.
    static const TButtonDef defs[] = {
        {mbYes, u"&Да", QMessageBox::YesRole, mrYes},
        {mbNo, u"&Нет", QMessageBox::NoRole, mrNo},
        {mbOK, u"OK", QMessageBox::AcceptRole, mrOk},
        {mbCancel, u"Отмена", QMessageBox::RejectRole, mrCancel},
        {mbAbort, u"П&рервать", QMessageBox::RejectRole, mrAbort},
        {mbRetry, u"&Повторить", QMessageBox::AcceptRole, mrRetry},
        {mbIgnore, u"Про&должить", QMessageBox::AcceptRole, mrIgnore},
        {mbAll, u"&Все", QMessageBox::YesRole, mrAll},
        {mbNoToAll, u"Н&ет для всех", QMessageBox::NoRole, mrNoToAll},
        {mbYesToAll, u"Д&а для всех", QMessageBox::YesRole, mrYesToAll},
        {mbHelp, u"&Справка", QMessageBox::HelpRole, mrNone},
    };
    QPushButton* first = nullptr;
    QPushButton* cancel = nullptr;
    for (const TButtonDef& def : defs) {
        if (!(Buttons & def.Btn))
            continue;
        QPushButton* b = AddButton(box, QString::fromUtf16(def.Text), def.Role, def.Result);
        if (!first && def.Btn != mbHelp)
            first = b;
        if (def.Btn == mbCancel)
            cancel = b;
    }
    if (!first)
        first = AddButton(box, QStringLiteral("OK"), QMessageBox::AcceptRole, mrOk);
    box.setDefaultButton(first);
    if (cancel)
        box.setEscapeButton(cancel);

    CheckBox = nullptr;
    CheckCaption = CheckCaptionText;
    if (!CheckCaptionText.isEmpty()) {
        auto* check = new QCheckBox(CheckCaptionText); // owned by the box
        check->setChecked(CheckState);
        // The check box asks for the width of the message on one line plus 40 pixels, at most
        // 1200.
        const int width = QFontMetrics(box.font()).horizontalAdvance(Msg) + 40;
        check->setMinimumWidth(std::min(width, 1200));
        box.setCheckBox(check);
        CheckBox = check;
    }

    SecondsLeft = 0;
    if (CountdownSec > 0) {
        SecondsLeft = CountdownSec;
        // A fresh timer is made for each box. Its lambda captures this, and the timer is reset
        // before Show returns.
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(1000);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { CountdownTick(); });
        m_timer->start();
        // The first tick runs now so the seconds show before the first timeout.
        CountdownTick();
    }

    if (AtCursor) {
        // The box is laid out first so the placement uses its final size.
        box.adjustSize();
        const QPoint cursor = QCursor::pos();
        box.move(PlaceAtCursor(box.size(), cursor, QmWorkArea(cursor)));
    }

    int result = mrCancel;
    try {
        result = QmMessagePresenter().Present(box, this);
    } catch (...) {
        m_timer.reset();
        Form = nullptr;
        CheckBox = nullptr;
        throw;
    }
    if (CheckBox)
        CheckBoxState = CheckBox->isChecked();
    m_timer.reset();
    SecondsLeft = 0;
    CheckCaption.clear();
    FormCaption.clear();
    Form = nullptr;
    CheckBox = nullptr;
    return result;
}

void ShowInformationAtCursor(const QString& Msg)
{
    QmDialog.Show(Msg, mtInformation, mbOK, 0, QString(), false, 0, true);
}
