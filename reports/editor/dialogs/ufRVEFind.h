#pragma once

// The find and the replace dialog: the text to find (and its replacement),
// "С учётом регистра" and "Только слово целиком". They act on the editor
// while they are open: "Найти далее" selects the next occurrence (from the
// start again after the last), "Заменить" replaces the selected occurrence
// and finds the next, "Заменить все" replaces every one in one undo step.

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QTextEdit;

class TfRVEFind : public QDialog
{
    Q_OBJECT

public:
    TfRVEFind(QTextEdit* Editor, bool Replace, const QString& Text, int Flags);

    QString Text() const;
    int Flags() const;

    // The buttons' work; false (and a message) when the text is not found.
    bool FindNext();
    void ReplaceOne();
    int ReplaceAllOccurrences();

    QLineEdit* edFind = nullptr;
    QLineEdit* edReplace = nullptr;
    QCheckBox* cbCase = nullptr;
    QCheckBox* cbWholeWords = nullptr;

private:
    QTextEdit* m_editor;
};

// Selects the next occurrence of Text in Editor after its caret (from the
// start again when none follows); false when there is none.
bool QmFindInEditor(QTextEdit* Editor, const QString& Text, int Flags);
