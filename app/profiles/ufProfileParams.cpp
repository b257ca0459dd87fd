/*
 * Edits one child's profile in a modal dialog. The constructor lays the labels and edits out in a
 * grid. LoadForm shows or hides each optional row by its term and fills the edits from the
 * profile. UpdateOKEnabled ties OK to the three names, and SaveForm checks the birth date before
 * it writes anything back. OK carries no modal result of its own, so the dialog closes on OK only
 * when SaveForm sets mrOk.
 */
#include "app/profiles/ufProfileParams.h"

#include "app/profiles/ufProfilesCommon.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsSecret.h"
#include "foundation/widgets/uQmGlobalsDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

const QString TfProfileParams::BadDateText =
    QStringLiteral("Неправильный формат даты!\r\nДата должна быть записана в формате "
                   "\"день.месяц.год\". Например, 22.03.2001.");

namespace {

// The most characters eSecretKey holds; QLineEdit also cuts text set from code, such as a random
// key, to this length.
constexpr int SecretKeyLength = 10;

// Plain text, so that a '<' in a caption taken from the terms is never read as rich text.
QLabel* NewLabel(const QString& Name, const QString& Caption, QWidget* Parent)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(Name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Only the palette's WindowText role changes, so the hint turns grey while the style's other
// colours stay.
QLabel* NewGreyLabel(const QString& Name, const QString& Caption, QWidget* Parent)
{
    QLabel* label = NewLabel(Name, Caption, Parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
    return label;
}

QLineEdit* NewEdit(const QString& Name, QWidget* Parent)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

// Text of spaces only counts as blank, so a name typed as spaces alone does not enable OK.
bool IsBlank(const QLineEdit* Edit)
{
    return Edit->text().trimmed().isEmpty();
}

} // namespace

TfProfileParams::TfProfileParams(QWidget* Parent) : TfQmDialog(Parent)
{
    setObjectName(QStringLiteral("fProfileParams"));
    QWidget* client = ClientArea();
    lblLastName = NewLabel(QStringLiteral("lblLastName"), QStringLiteral("Фамилия"), client);
    eLastName = NewEdit(QStringLiteral("eLastName"), client);
    lblFirstName = NewLabel(QStringLiteral("lblFirstName"), QStringLiteral("Имя"), client);
    eFirstName = NewEdit(QStringLiteral("eFirstName"), client);
    lblMiddleName = NewLabel(QStringLiteral("lblMiddleName"), QStringLiteral("Отчество"), client);
    eMiddleName = NewEdit(QStringLiteral("eMiddleName"), client);
    lblBorn = NewLabel(QStringLiteral("lblBorn"), QStringLiteral("Дата рождения"), client);
    eBorn = NewEdit(QStringLiteral("eBorn"), client);
    lblBornExample =
        NewGreyLabel(QStringLiteral("lblBornExample"),
                     QStringLiteral("например, 22.03.2001\nили 22 марта 2001"), client);
    lblSecretKey = NewLabel(QStringLiteral("lblSecretKey"), QStringLiteral("Пароль"), client);
    eSecretKey = NewEdit(QStringLiteral("eSecretKey"), client);
    eSecretKey->setMaxLength(SecretKeyLength);
    btnSecretKeyRandom = new QToolButton(client);
    btnSecretKeyRandom->setObjectName(QStringLiteral("btnSecretKeyRandom"));
    btnSecretKeyRandom->setText(QStringLiteral(">"));
    btnSecretKeyRandom->setToolTip(QStringLiteral("Назначить случайный пароль"));
    // Strong focus lets the button take focus both by Tab and by click, as the tab order below
    // expects.
    btnSecretKeyRandom->setFocusPolicy(Qt::StrongFocus);
    lblSecretKeyInfo = NewGreyLabel(QStringLiteral("lblSecretKeyInfo"),
                                    QStringLiteral("для самостоятельного выставления\n"
                                                   "результатов диагностируемым в\n"
                                                   "сетевом режиме"),
                                    client);
    lblInfo =
        NewLabel(QStringLiteral("lblInfo"), QStringLiteral("Дополнительная информация"), client);
    eInfo = new QPlainTextEdit(client);
    eInfo->setObjectName(QStringLiteral("eInfo"));
    // Tab leaves the box instead of inserting a tab character, so the focus chain goes on to OK.
    eInfo->setTabChangesFocus(true);
    lblID = NewLabel(QStringLiteral("lblID"), QStringLiteral("Код: "), client);

    lblLastName->setBuddy(eLastName);
    lblFirstName->setBuddy(eFirstName);
    lblMiddleName->setBuddy(eMiddleName);
    lblBorn->setBuddy(eBorn);
    lblSecretKey->setBuddy(eSecretKey);
    lblInfo->setBuddy(eInfo);

    // Column 0 holds the labels, column 1 the edits and column 2 the random-key button; edits
    // without a button span columns 1–2.
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Each name pair takes one row: rows 0–2 for last, first and middle name.
    for (auto [label, edit] :
         {std::pair{lblLastName, eLastName}, std::pair{lblFirstName, eFirstName},
          std::pair{lblMiddleName, eMiddleName}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1, 1, 2);
    }
    grid->addWidget(lblBorn, row, 0);
    grid->addWidget(eBorn, row++, 1, 1, 2);
    // The tally continues: birth date row 3, its example 4, password 5, its hint 6, lblInfo 7,
    // eInfo 8, lblID 9, which leaves row at 10.
    grid->addWidget(lblBornExample, row++, 1, 1, 2);
    grid->addWidget(lblSecretKey, row, 0);
    grid->addWidget(eSecretKey, row, 1);
    grid->addWidget(btnSecretKeyRandom, row++, 2);
    grid->addWidget(lblSecretKeyInfo, row++, 1, 1, 2);
    grid->addWidget(lblInfo, row++, 0, 1, 3);
    grid->addWidget(eInfo, row++, 0, 1, 3);
    grid->addWidget(lblID, row++, 0, 1, 3);
    // Only column 1 stretches, so the edits widen with the dialog while the labels and the button
    // keep their width.
    grid->setColumnStretch(1, 1);
    // With row at 10, row - 2 is 8, eInfo's row, so any extra height goes to the information box.
    grid->setRowStretch(row - 2, 1);

    // The focus moves down the dialog, then to OK and Cancel.
    QWidget* order[] = {eLastName,          eFirstName, eMiddleName, eBorn,    eSecretKey,
                        btnSecretKeyRandom, eInfo,      btnOK,       btnCancel};
    // setTabOrder(a, b) puts b after a; chaining neighbours from index 1 gives 8 calls for the 9
    // widgets.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* edit : {eLastName, eFirstName, eMiddleName})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOKEnabled(); });
    connect(eInfo, &QPlainTextEdit::textChanged, this, [this] { UpdateOKEnabled(); });
    // The random key replaces whatever was typed; the edit's maximum length still applies.
    connect(btnSecretKeyRandom, &QToolButton::clicked, this,
            [this] { eSecretKey->setText(RandomSecretKey()); });
    // OK ends the dialog only once SaveForm has accepted the input: a result
    // set before the refusal's message box would close the dialog while the
    // box is open.
    SetButtonModalResult(btnOK, mrNone);
    // A height of 1 is raised to the layout's minimum, so the dialog opens no taller than its
    // visible rows need.
    resize(DefaultWidth, 1);
}

TfProfileParams::~TfProfileParams() = default;

// The same profile goes into Profile, which this dialog reads, and into the base class's Object.
int TfProfileParams::Execute(TQmProfile* Profile)
{
    return ExecuteDialog<TfProfileParams>([Profile](TfProfileParams& Dialog) {
        Dialog.Profile = Profile;
        Dialog.Object = Profile;
    });
}

// A term that is empty hides its whole row. RawTerm is tested for emptiness, while Term builds the
// shown captions.
void TfProfileParams::ApplyTerms()
{
    setWindowTitle(RawTerm(QStringLiteral("Profile")));
    lblLastName->setText(RawTerm(QStringLiteral("LastName")));
    lblFirstName->setText(RawTerm(QStringLiteral("FirstName")));
    lblMiddleName->setText(RawTerm(QStringLiteral("MiddleName")));
    lblBorn->setText(RawTerm(QStringLiteral("Birthday")));
    btnSecretKeyRandom->setToolTip(
        Term(QStringLiteral("SecretKey_low"), QStringLiteral("Назначить случайный ")));
    // An empty SecretKey term hides all four password widgets: label, edit, random button and
    // hint.
    const bool secretKey = !RawTerm(QStringLiteral("SecretKey")).isEmpty();
    for (QWidget* w :
         {static_cast<QWidget*>(btnSecretKeyRandom), static_cast<QWidget*>(lblSecretKey),
          static_cast<QWidget*>(lblSecretKeyInfo), static_cast<QWidget*>(eSecretKey)})
        w->setVisible(secretKey);
    const bool info = !RawTerm(QStringLiteral("ProfileInfo")).isEmpty();
    lblInfo->setVisible(info);
    eInfo->setVisible(info);
    // The birth date row, its example included, is hidden by the same Birthday term that captions
    // lblBorn.
    const bool born = !RawTerm(QStringLiteral("Birthday")).isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(lblBornExample), static_cast<QWidget*>(eBorn),
                       static_cast<QWidget*>(lblBorn)})
        w->setVisible(born);
    lblID->setVisible(!RawTerm(QStringLiteral("ProfileID")).isEmpty());
}

// Terms come first, so the rows are shown or hidden before the edits are filled; the base LoadForm
// runs last, on filled edits.
void TfProfileParams::LoadForm()
{
    ApplyTerms();
    lblID->setText(Term(QStringLiteral("ProfileID"), QString(), QStringLiteral(": ")) +
                   Profile->GetAsString(KeyId));
    eLastName->setText(Profile->GetAsString(KeyLastName));
    eFirstName->setText(Profile->GetAsString(KeyFirstName));
    eMiddleName->setText(Profile->GetAsString(KeyMiddleName));
    eInfo->setPlainText(Profile->GetAsString(KeyInfo));
    eSecretKey->setText(Profile->GetAsString(KeySecretKey));
    // A stored date not after NoDate shows as an empty edit instead of the NoDate value.
    eBorn->setText(Profile->GetAsDateTime(KeyBorn) > NoDate ? Profile->GetAsString(KeyBorn)
                                                            : QString());
    TfQmDialog::LoadForm();
}

void TfProfileParams::UpdateOKEnabled()
{
    // Any one name is enough. For example, a first name alone enables OK, and three blank names
    // disable it.
    btnOK->setEnabled(!IsBlank(eLastName) || !IsBlank(eFirstName) || !IsBlank(eMiddleName));
}

void TfProfileParams::SaveForm()
{
    TDateTime born = NoDate;
    const bool hasBorn = !eBorn->text().trimmed().isEmpty();
    if (hasBorn) {
        // The typed text goes through NormalizeDateStr before parsing. A parse failure, or a date
        // that is not after NoDate, is refused.
        if (!TryStrToDateTime(NormalizeDateStr(eBorn->text()), born) || born <= NoDate) {
            // The log's message box: the message on one line, an error.
            Logger->Log(BadDateText, 7, ltMessageBox);
            // Returning here, before any property is set, leaves the profile untouched; with OK's
            // result at mrNone, the dialog stays open.
            return;
        }
        Profile->SetAsDateTime(KeyBorn, born);
    } else {
        // An empty birth date text removes BORN instead of storing NoDate.
        Profile->Delete(KeyBorn);
    }
    // Names are stored untrimmed, as typed.
    Profile->SetAsString(KeyLastName, eLastName->text());
    Profile->SetAsString(KeyFirstName, eFirstName->text());
    Profile->SetAsString(KeyMiddleName, eMiddleName->text());
    Profile->SetAsString(KeyInfo, eInfo->toPlainText());
    Profile->SetAsString(KeySecretKey, eSecretKey->text());
    // mrOk is set only after every field is written, so a closed dialog never leaves a half-saved
    // profile.
    SetModalResult(mrOk);
}
