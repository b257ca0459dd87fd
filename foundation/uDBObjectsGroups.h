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

// Saves the group row and commits it; with SAVE_PROFILES then saves each child
// of Profiles (with its link to the group its GROUP_ID names). In the caller's
// transaction the children join the caller's unit of work; otherwise each child
// is saved in a transaction of its own. A failing child save is reported by
// that save and the others go on: the result is the group row's.
class TDBGroupSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmGroup, TDBGroupSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Deletes the group row (the children's profiles stay).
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
// with. Texts are cut to their columns; a missing birth date is stored as
// NoDate.
class TDBProfileSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmProfile, TDBProfileSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Removes the child from the group GROUP_ID: only the link row goes; the
// profile and its chosen answers stay.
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

// Saves the level row, then each child level with its subtree (each in a
// transaction of its own). A level that has child levels holds no chosen
// answers: those recorded on it are deleted. Refuses a level without ID.
class TDBControlSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmControl, TDBControlSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Deletes the child levels with their subtrees (each in a transaction of its
// own), then the level row. The chosen answers recorded on them stay.
class TDBControlDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmControl, TDBControlDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};
