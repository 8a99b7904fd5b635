#pragma once

// Something commands are routed to by id, in the order view, document, frame.
class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;
    // True when this target handled the command.
    virtual bool OnCommand(unsigned id) = 0;
    // True when this target handles the command; then sets whether it is enabled and checked.
    virtual bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) = 0;
};
