#pragma once

// The SQL commands of groups of children, the children's profiles and the tree
// of diagnostic levels. Part of the module uDBObjects.
//
// Every command runs through its class-level Execute, in the given transaction
// or (nullptr) in one of its own, reports its own failure and returns false.
// The read commands never empty the lists they fill: they append.
//
// Control properties the callers set: READ_PROFILES (group: read its children),
// SAVE_PROFILES (group: save its children with it), GROUP_ID (profile: the group
// it is linked to), IDC_PARENT (level: the parent level, 0 at the top).
//
// Saves and deletes change a row only while it is what this workplace read
// (uDBObjectsStoredRow.h): another workplace's change or delete meanwhile
// refuses them, nothing written, with a message.

#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"

// Groups ------------------------------------------------------------------------------

// Appends a group to Groups for every stored group, each read by
// TDBGroupReadCmd in the same transaction, with its children when ReadProfiles.
class TDBGroupsReadCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;
    TQmGroupList* Groups = nullptr;
    bool ReadProfiles = false;

    static bool Execute(TQmGroupList* Groups, bool ReadProfiles,
                        TFbTransaction* Transaction = nullptr);

protected:
    bool DoExecute() override;
};

// Reads the group ID; with READ_PROFILES also appends its children to
// Profiles, each with GROUP_ID set and read by TDBProfileReadCmd.
class TDBGroupReadCmd : public TDBObjectCmd<TDBReadCmd, TQmGroup, TDBGroupReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Saves the group row; with SAVE_PROFILES also each child of Profiles (with its
// link to the group its GROUP_ID names), all in one unit of work: when a
// child's save fails (it has said why) nothing of the group is stored.
class TDBGroupSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmGroup, TDBGroupSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Deletes the group row (the children's profiles stay; their links go).
class TDBGroupDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmGroup, TDBGroupDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Profiles ------------------------------------------------------------------------------

// Reads the profile ID and sets TITLE to its full name (also when no row is
// stored).
class TDBProfileReadCmd : public TDBObjectCmd<TDBReadCmd, TQmProfile, TDBProfileReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Saves the profile row and, when GROUP_ID is set, its link to that group, as
// one unit of work: a profile is never stored without the link it was saved
// with. A child saved into the group it was read from (LinkedGroup) needs
// that link still stored: another workplace that took the child out of the
// group meanwhile refuses the save. Texts are cut to their columns; a missing
// birth date is stored as NoDate.
class TDBProfileSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmProfile, TDBProfileSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Removes the child from the group GROUP_ID: only the link row goes; the
// profile and its chosen answers stay. A child read through that link whose
// link is gone already is refused (taken out on another workplace).
class TDBProfileDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmProfile, TDBProfileDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Levels ----------------------------------------------------------------------------------

// Appends to Controls a level for every stored level whose parent is ParentId
// (0: the top levels, whose parent is stored as 0 or NULL), in order of
// ORDER_POSITION, each read with its subtree by TDBControlReadCmd.
class TDBControlsReadCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;
    TQmControlList* Controls = nullptr;
    int ParentId = 0;

    static bool Execute(TQmControlList* Controls, int ParentId,
                        TFbTransaction* Transaction = nullptr);

protected:
    bool DoExecute() override;
};

// Reads the level ID, then its child levels (in a read transaction of their
// own), each pointing back at it through Parent.
class TDBControlReadCmd : public TDBObjectCmd<TDBReadCmd, TQmControl, TDBControlReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Saves the level row, then each child level with its subtree, all in one
// unit of work (a failure anywhere stores nothing of it). The parent level
// (IDC_PARENT) must still be stored and stays locked meanwhile. A level that
// has child levels holds no chosen answers: those recorded on it are
// deleted. Refuses a level without ID.
class TDBControlSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmControl, TDBControlSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Deletes the child levels with their subtrees, then the level row, all in
// one unit of work. Refused when a level's stored child levels are not those
// it holds (another workplace added or moved one): no level is ever left
// without its parent. The chosen answers recorded on them stay.
class TDBControlDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmControl, TDBControlDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};
