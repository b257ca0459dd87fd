#pragma once

// The keys of the records (TQmObject properties): the upper-case column names
// of the tables and the control keys the commands and views pass along. Every
// key is defined here once, named Key + the key in camel case ("CONTROL_ID":
// KeyControlId); use these instead of writing the text again.

#include <QString>

// Keys every record has.
inline const QString KeyId = QStringLiteral("ID");
inline const QString KeyTitle = QStringLiteral("TITLE");
inline const QString KeyOrderPosition = QStringLiteral("ORDER_POSITION");
inline const QString KeyDescription = QStringLiteral("DESCRIPTION");

// Links to the owner of a record.
inline const QString KeySectionId = QStringLiteral("SECTION_ID");
inline const QString KeyQualityId = QStringLiteral("QUALITY_ID");
inline const QString KeyCritId = QStringLiteral("CRIT_ID");
inline const QString KeyQuestId = QStringLiteral("QUEST_ID");
inline const QString KeyGroupId = QStringLiteral("GROUP_ID");
inline const QString KeyProfileId = QStringLiteral("PROFILE_ID");
inline const QString KeyControlId = QStringLiteral("CONTROL_ID");
inline const QString KeyOwnerId = QStringLiteral("OWNER_ID");
inline const QString KeyOwnerKind = QStringLiteral("OWNER_KIND");
inline const QString KeyIdcParent = QStringLiteral("IDC_PARENT");

// Catalogue columns.
inline const QString KeyOrderInQuality = QStringLiteral("ORDER_IN_QUALITY");
inline const QString KeyMark = QStringLiteral("MARK");
inline const QString KeyMarkFrom = QStringLiteral("MARK_FROM");
inline const QString KeyMarkTo = QStringLiteral("MARK_TO");
inline const QString KeyColor = QStringLiteral("COLOR");
inline const QString KeyRecomBound = QStringLiteral("RECOM_BOUND");
inline const QString KeyRecomDirect = QStringLiteral("RECOM_DIRECT");

// Children's profiles.
inline const QString KeyLastName = QStringLiteral("LAST_NAME");
inline const QString KeyFirstName = QStringLiteral("FIRST_NAME");
inline const QString KeyMiddleName = QStringLiteral("MIDDLE_NAME");
inline const QString KeyBorn = QStringLiteral("BORN");
inline const QString KeyInfo = QStringLiteral("INFO");
inline const QString KeySecretKey = QStringLiteral("SECRET_KEY");

// Rich-text columns (stored documents).
inline const QString KeyRvTitle = QStringLiteral("RV_TITLE");
inline const QString KeyRvProfileTitle = QStringLiteral("RV_PROFILE_TITLE");
inline const QString KeyRvComment = QStringLiteral("RV_COMMENT");

// The rows of the grade query (TDBReportData): child, criterion, level, grade.
inline const QString KeyCrit = QStringLiteral("CRIT");
inline const QString KeyCtrl = QStringLiteral("CTRL");
inline const QString KeyGrade = QStringLiteral("GRADE");

// Control keys: what a record carries for the commands and views, never stored.
inline const QString KeyChecked = QStringLiteral("CHECKED");
inline const QString KeyProfile = QStringLiteral("PROFILE");
inline const QString KeyReadCrits = QStringLiteral("READ_CRITS");
inline const QString KeyReadScales = QStringLiteral("READ_SCALES");
inline const QString KeyReadQuests = QStringLiteral("READ_QUESTS");
inline const QString KeyReadAnswers = QStringLiteral("READ_ANSWERS");
inline const QString KeyReadProfiles = QStringLiteral("READ_PROFILES");
inline const QString KeySaveProfiles = QStringLiteral("SAVE_PROFILES");
inline const QString KeyDbSelFields = QStringLiteral("DB_SEL_FIELDS");
inline const QString KeyQuestDbSelFields = QStringLiteral("QUEST_DB_SEL_FIELDS");
inline const QString KeyQuestAnswerDbSelFields = QStringLiteral("QUEST_ANSWER_DB_SEL_FIELDS");

// The report header trees: the column and row of a leaf, the columns a root
// spans, the value the dynamics read.
inline const QString KeyCol = QStringLiteral("COL");
inline const QString KeyRow = QStringLiteral("ROW");
inline const QString KeyColSpan = QStringLiteral("COLSPAN");
inline const QString KeySumVal = QStringLiteral("SUMVAL");

// News items of the news line (title as KeyTitle).
inline const QString KeyLink = QStringLiteral("LINK");

// The columns of the printed list of a group's children, set on the group.
inline const QString KeyPrintProfileLastName = QStringLiteral("PRINT_PROFILE_LAST_NAME");
inline const QString KeyPrintProfileFirstName = QStringLiteral("PRINT_PROFILE_FIRST_NAME");
inline const QString KeyPrintProfileMiddleName = QStringLiteral("PRINT_PROFILE_MIDDLE_NAME");
inline const QString KeyPrintProfileBorn = QStringLiteral("PRINT_PROFILE_BORN");
inline const QString KeyPrintProfileSecretKey = QStringLiteral("PRINT_PROFILE_SECRET_KEY");
inline const QString KeyPrintProfileInfo = QStringLiteral("PRINT_PROFILE_INFO");
inline const QString KeyPrintProfileId = QStringLiteral("PRINT_PROFILE_ID");

// What a catalogue card prints, set on the criterion or quality printed by the
// task print options.
inline const QString KeyPrintCritTitle = QStringLiteral("PRINT_CRIT_TITLE");
inline const QString KeyPrintCritComment = QStringLiteral("PRINT_CRIT_COMMENT");
inline const QString KeyPrintCritScales = QStringLiteral("PRINT_CRIT_SCALES");
inline const QString KeyPrintQualityTitle = QStringLiteral("PRINT_QUALITY_TITLE");
inline const QString KeyPrintQualityComment = QStringLiteral("PRINT_QUALITY_COMMENT");
inline const QString KeyPrintQualityScales = QStringLiteral("PRINT_QUALITY_SCALES");
inline const QString KeyPrintQuestTitle = QStringLiteral("PRINT_QUEST_TITLE");
inline const QString KeyPrintQuestProfileTitle = QStringLiteral("PRINT_QUEST_PROFILE_TITLE");
inline const QString KeyPrintQuestComment = QStringLiteral("PRINT_QUEST_COMMENT");
inline const QString KeyPrintQuestNo = QStringLiteral("PRINT_QUEST_NO");
inline const QString KeyPrintAnswers = QStringLiteral("PRINT_ANSWERS");
inline const QString KeyPrintAnswerNo = QStringLiteral("PRINT_ANSWER_NO");
inline const QString KeyPrintAnswersMarks = QStringLiteral("PRINT_ANSWERS_MARKS");
inline const QString KeyQuestSinglePage = QStringLiteral("QUEST_SINGLE_PAGE");

// The totals the catalogue statistics gather over the criteria of a quality.
inline const QString KeyQuestsCount = QStringLiteral("QUESTS_COUNT");
inline const QString KeyScalesCount = QStringLiteral("SCALES_COUNT");
inline const QString KeyQuestsGetMaxAnswerSum = QStringLiteral("QUESTS_GETMAXANSWERSUM");
inline const QString KeyQuestsGetMinAnswerSum = QStringLiteral("QUESTS_GETMINANSWERSUM");
inline const QString KeyScalesGetMaxMarkTo = QStringLiteral("SCALES_GETMAXMARKTO");
inline const QString KeyScalesGetMinMarkFrom = QStringLiteral("SCALES_GETMINMARKFROM");
