#pragma once

// The catalogue tab on a small fixture database, for the tab's tests.
//
// The catalogue (keys are the numbers in the titles):
//   section 2 "Раздел Б" (position 200): no qualities
//   section 1 "Раздел А" (position 100), stored after section 2
//     quality 1 "Качество 1" (100), scale: 1 to 1,5; 0 to 0,9; 1,6 to 2
//       criterion 1 "Критерий 1" (100), scale: 2 to 3; 0 to 1; 4 to 4
//         task 12 "Задание 12" (100): answers 121 "Ответ 121" (100, mark 1),
//                                     122 "Ответ 122" (200, mark 2)
//         task 11 "Задание 11" (200): answer 111 "Ответ 111" (100, mark 0)
//         (task 11 is stored first)
//       criterion 2 "Критерий 2" (200), no scale
//         task 21 "Задание 21" (100), no answers
//     quality 2 "Качество 2" (200), no scale, no criteria

#include "app/catalogue/ufQuality.h"
#include "reports/uQmDocumentPresenter.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTestViews.h"

#include <QStringList>
#include <QWidget>

class TQmTreeNode;
class TQmTreeView;

// The catalogue above, in the default database.
void BuildQualityCatalogue();
// New keys of the catalogue tables start at 900, past the fixture's (the next
// value follows the restart value).
void MoveCatalogueGenerators(const TQmTestDatabase& Db);
// Another workplace adds task "Задание (там)" with key 950 at position 300
// to criterion 1.
void AddQuestThere(const TQmTestDatabase& Db);

class TQualityFixture
{
public:
    // With Catalogue false the database holds no catalogue at all.
    explicit TQualityFixture(bool Catalogue = true, const QString& Terms = QString());
    ~TQualityFixture();

    // Makes the tab in a shown host window, loaded; nullptr when the window
    // did not come on screen.
    TfQuality* Open();
    TfQuality* View() const { return static_cast<TfQuality*>(Host.View()); }

    TQmTreeView* Tree(const char* Name) const;
    // The node of the object of Tree whose "ID" is Id and whose class is T.
    template <class T> TQmTreeNode* NodeOf(const char* TreeName, int Id) const
    {
        return FindById(Tree(TreeName), Id, [](const TQmObject* O) {
            return dynamic_cast<const T*>(O) != nullptr;
        });
    }
    // The node of the catalogue tree of Kind "section", "quality" or (any
    // other) a criterion, whose "ID" is Id.
    TQmTreeNode* CatalogueNode(const QString& Kind, int Id) const;
    // Focuses and selects the node, as a click would.
    void Focus(const char* TreeName, TQmTreeNode* Node) const;
    // Column 0 of every node of Tree in pre-order, each indented by two
    // blanks per level.
    QStringList Texts(const char* TreeName) const;

    // Binds a handler to every action that runs one; each run appends the
    // action's name and the invoking item's name and Tag ("actX" or
    // "actX by btnY 1") to Runs.
    void RecordHandlers();
    QStringList Runs;

    TQmTestDatabase Db;
    // The application folder, the program INI with the terms, and the window
    // the tab is shown in.
    TQmTestViewHost Host;
    TQmRecordingPresenter Presenter;
    // The documents the tab hands to the document window, as stored; a
    // recorder stands in for the window while the fixture lives.
    QList<QByteArray> Documents;

private:
    TQmDocumentPresenter m_previousDocuments;
    TQmTreeNode* FindById(TQmTreeView* Tree, int Id,
                          bool (*IsClass)(const TQmObject*)) const;
};
