/*
 * Builds what the profiles tests share. TQmProfilesTerms writes an INI with a [Main] section and a
 * [Terminus] section, built from the default term lines merged with any extra lines. It loads that
 * INI as settings and terms for as long as the object lives, and frees them in reverse order when
 * it is destroyed. TreeColumn reads one column of a tree view. TQmProfilesTab makes, shows and
 * waits for the profiles tab in a host window of its own.
 */
#include "tests/app/support/QmProfilesFixture.h"

#include "app/profiles/ufProfiles.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "platform/tree/QmTreeView.h"

#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

QString ProfilesTermLines()
{
    // Each line is Key=Text with one term per line. The keys ending in 2 and 4 hold other forms of
    // the same word.
    return QStringLiteral("Group=Группа\nGroup2=Группы\nGroup4=Группу\nProfile=Ребенок\n"
                          "Profiles=Список детей\nProfiles2=Список детей\nProfiles4=Детей\n"
                          "LastName=Фамилия\nLastName4=Фамилию\nFirstName=Имя\nFirstName4=Имя\n"
                          "MiddleName=Отчество\nMiddleName4=Отчество\n"
                          "Birthday=Дата рождения\nBirthday4=Дату рождения\n"
                          "ProfileID=Код\nProfileID4=Код\n"
                          "ProfileInfo=Дополнительная информация\n"
                          "ProfileInfo4=Дополнительную информацию\n"
                          "SecretKey=Пароль\nSecretKey4=Пароль\n");
}

TQmProfilesTerms::TQmProfilesTerms(const QString& ExtraTerms, const QString& ExtraIni)
{
    // Later lines of a key replace earlier ones.
    QStringList lines = ProfilesTermLines().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& extra : ExtraTerms.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The key is matched together with its '=', so replacing "Group" leaves "Group2" alone. An
        // extra line such as "Birthday=" still removes the default line, which leaves that term
        // empty.
        const QString key = extra.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        // Removing before appending keeps one line per key. A later extra line for the same key
        // also removes an earlier extra one.
        lines.removeIf([&](const QString& Line) { return Line.startsWith(key); });
        lines.append(extra);
    }
    // ExtraIni is concatenated as it is between [Main] and [Terminus]. It must end with its own
    // newline, or the [Terminus] header would not start a line.
    Folder.WriteFile(QStringLiteral("diagnostika.ini"),
                     QStringLiteral("[Main]\nAccessMode=0\nDefaultFontSize=10\n") + ExtraIni +
                         QStringLiteral("[Terminus]\n") + lines.join(QLatin1Char('\n')) +
                         QLatin1Char('\n'));
    // Settings are loaded before terms, and the destructor frees them in the opposite order.
    InitQmSettings();
    InitQmTerms();
}

TQmProfilesTerms::~TQmProfilesTerms()
{
    FinalizeQmTerms();
    FinalizeQmSettings();
}

QStringList TreeColumn(TQmTreeView* Tree, int Column)
{
    QStringList texts;
    // There is one entry per node the GetFirst/GetNext walk visits, and empty texts are included.
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
        texts.append(Tree->Text(node, Column));
    return texts;
}

TQmProfilesTab::TQmProfilesTab()
{
    // Host owns the layout, so Open only has to add the tab to it.
    new QVBoxLayout(&Host);
    Host.resize(1000, 700);
}

TQmProfilesTab::~TQmProfilesTab() = default;

TfProfiles* TQmProfilesTab::Open()
{
    // A second Open replaces the earlier tab, and the unique_ptr deletes the old one.
    View = std::make_unique<TfProfiles>(&Host);
    Host.layout()->addWidget(View.get());
    Host.show();
    // The tab reads its groups when it is shown and chooses the first one by
    // its one-shot timer.
    auto* timer = View->findChild<QTimer*>(QStringLiteral("tmr"));
    // Waits up to ten seconds. If the timer is still active after that, the tab is returned anyway
    // and only a warning is printed.
    if (!QTest::qWaitFor([timer] { return !timer->isActive(); }, 10000))
        qWarning("the tab's timer did not run");
    return View.get();
}
