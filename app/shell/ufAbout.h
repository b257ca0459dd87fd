#pragma once

// The "about" window of the help menu: the project's title, its type with the
// years of the product, the credits of the publisher and the makers with the
// project's authors, and the two logos that open the publisher's and the
// maker's sites. Everything particular to the project comes from its settings
// ("Title", "Type", "Authors" of Global.ini), so one build serves several
// projects.

#include "foundation/widgets/ufQmForm.h"

#include <QDate>

class QLabel;
class TAboutLink;

class TfAbout : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfAbout(QWidget* Parent = nullptr);
    ~TfAbout() override;

    // The maker's site (the publisher's is the main window's PublisherUrl).
    static const QString MakerUrl;
    // The credit lines shown above the project's authors.
    static const QString Credits;

    // Shows the window modally in the middle of the screen's work area and
    // returns its modal result.
    static int ShowAbout();

    // Esc without modifiers closes the window; Ctrl+W as in every form.
    bool FormKeyDown(QKeyEvent* Key) override;

protected:
    // Caption, the line of the project type and years, the credits.
    void FormCreate() override;

private:
    void lblVarnelClick();
    void lblNktClick();

    TAboutLink* imgLogo = nullptr;
    TAboutLink* lblVarnel = nullptr;
    TAboutLink* imgLogo2 = nullptr;
    QLabel* txtAppType = nullptr;
};

// The bottom line of the window: "«" + Type + "», 2011-" + the year of Today
// + " гг.".
QString AboutAppTypeLine(const QString& Type, const QDate& Today);
