#pragma once

#include "document/commandtarget.h"

class CComplexComponent;
class CViewContext;

// The view's IC commands: leaving and packing, IC files and the IC label. An IC file is a
// circuit file whose root is the selection group holding one IC; inserting one pastes
// everything in it.
class CIcCommands : public CCommandTarget {
public:
    explicit CIcCommands(CViewContext* view) : m_pView(view) {}

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

private:
    // The one IC the selection consists of, or null.
    CComplexComponent* SelectedIc() const;
    void SaveIc();
    void InsertIc();
    void LabelIc();
    void LeaveIc();
    void PackIc();

    CViewContext* m_pView;
};
