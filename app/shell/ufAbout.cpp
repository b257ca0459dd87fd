/*
 * Builds the about dialog. The constructor lays out two logos and a credits label as TAboutLink
 * widgets, which run a callback on a left click or on Enter, Return or Space, plus a line for the
 * project type. FormCreate then fills the caption, the credits and the type line from the project
 * settings, lets the layout fix the window's size and centres it in the work area. The first logo
 * and the credits open the main window's PublisherUrl, and the second logo opens MakerUrl, both
 * through OpenTagged.
 */
#include "app/shell/ufAbout.h"

#include "app/shell/ufMain.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmSettings.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "platform/desktop/QmDesktop.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>
#include <functional>
#include <utility>

const QString TfAbout::MakerUrl = QStringLiteral("https://kavero-soft.example/");
const QString TfAbout::Credits =
    QStringLiteral("Издательство «Каверо»: методические пособия и программы для "
                   "дошкольного образования.") +
    CRLF + QStringLiteral("Программа разработана компанией «Каверо-Софт».");

// A picture or text of the window that opens a site: by a click, or by Enter
// or Space while it has the focus, which its frame then shows.
class TAboutLink : public QLabel
{
public:
    TAboutLink(QWidget* Parent, const QString& Name, std::function<void()> OnClick)
        : QLabel(Parent), m_onClick(std::move(OnClick))
    {
        setObjectName(Name);
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        // Acts only when the button is released inside the widget, so pressing and then dragging
        // out cancels the click.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
            RunFormHandler(m_onClick);
        QLabel::mouseReleaseEvent(Event);
    }

    void keyPressEvent(QKeyEvent* Event) override
    {
        // The keypad flag is dropped so that the keypad's Enter counts as a plain key.
        const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
        const int key = Event->key();
        if (mods == Qt::NoModifier &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            RunFormHandler(m_onClick);
            Event->accept();
            return;
        }
        QLabel::keyPressEvent(Event);
    }

    void paintEvent(QPaintEvent* Event) override
    {
        QLabel::paintEvent(Event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Inset by one pixel so the focus frame is drawn inside the label's edge.
        option.rect = rect().adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }

private:
    std::function<void()> m_onClick;
};

// The pictures live in the library's resources (outside every namespace, as
// the resource macro needs).
static void InitAboutPictures()
{
    Q_INIT_RESOURCE(about);
}

namespace {

// A project setting, empty without the settings.
QString ProjectSetting(const QString& Key)
{
    // Without loaded project settings every key reads as empty.
    return ProjectSettings ? ProjectSettings->GetAsString(Key) : QString();
}

} // namespace

QString AboutAppTypeLine(const QString& Type, const QDate& Today)
{
    // The year is padded to four digits, so year 987 gives "0987". Type goes between the
    // guillemets unchanged.
    return QStringLiteral("«") + Type + QStringLiteral("», 2011-") +
           QString::number(Today.year()).rightJustified(4, QLatin1Char('0')) +
           QStringLiteral(" гг.");
}

TfAbout::TfAbout(QWidget* Parent)
    : TfQmForm(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    // Registers the picture resources before the logos below load them.
    InitAboutPictures();
    setObjectName(QStringLiteral("fAbout"));

    imgLogo = new TAboutLink(this, QStringLiteral("imgLogo"), [this] { lblVarnelClick(); });
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/about/publisher.png")));
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setToolTip(QStringLiteral("Перейти на сайт издательства"));

    // The credits text opens the same site as the first logo.
    lblVarnel = new TAboutLink(this, QStringLiteral("lblVarnel"), [this] { lblVarnelClick(); });
    lblVarnel->setWordWrap(true);
    // A fixed width with word wrap makes a long list of authors grow downward rather than
    // sideways.
    lblVarnel->setFixedWidth(380);
    lblVarnel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    imgLogo2 = new TAboutLink(this, QStringLiteral("imgLogo2"), [this] { lblNktClick(); });
    imgLogo2->setPixmap(QPixmap(QStringLiteral(":/about/maker.png")));
    imgLogo2->setCursor(Qt::PointingHandCursor);
    imgLogo2->setToolTip(QStringLiteral("Перейти на сайт разработчика"));

    txtAppType = new QLabel(this);
    txtAppType->setObjectName(QStringLiteral("txtAppType"));
    txtAppType->setTextFormat(Qt::PlainText);
    txtAppType->setWordWrap(true);
    txtAppType->setAlignment(Qt::AlignCenter);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    top->addWidget(lblVarnel, 1);
    top->addWidget(imgLogo2, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addWidget(txtAppType);
    // With SetFixedSize the window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfAbout::~TfAbout() = default;

int TfAbout::ShowAbout()
{
    // The form lives on the stack until its modal loop ends.
    TfAbout form;
    return form.ShowModal();
}

void TfAbout::FormCreate()
{
    // Bars in the title become spaces.
    setWindowTitle(ReplaceMulti({QStringLiteral("|")}, {QStringLiteral(" ")},
                                ProjectSetting(QStringLiteral("Title"))));
    txtAppType->setText(
        AboutAppTypeLine(ProjectSetting(QStringLiteral("Type")), QDate::currentDate()));
    lblVarnel->setText(Credits + CRLF + ProjectSetting(QStringLiteral("Authors")));
    // The texts give the window its size: centred once that is known.
    layout()->activate();
    adjustSize();
    CenterInRect(this, QmWorkArea());
}

bool TfAbout::FormKeyDown(QKeyEvent* Key)
{
    // Only Esc with no modifier besides the keypad flag closes the window and is reported handled.
    // Every other key goes to the base form.
    if (Key->key() == Qt::Key_Escape && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return true;
    }
    return TfQmForm::FormKeyDown(Key);
}

void TfAbout::lblVarnelClick()
{
    OpenTagged(TfMain::PublisherUrl);
}

void TfAbout::lblNktClick()
{
    OpenTagged(MakerUrl);
}
