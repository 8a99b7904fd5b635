#pragma once

#include <QStringList>
#include <functional>

#include "tests/editor/qt/scriptedprompter.h"

// Runs `action` and answers every message box it opens with its default button, keeping their
// texts and captions.
struct CaughtMessages {
    QStringList texts;
    QStringList captions;
};

inline CaughtMessages CatchMessageBoxes(const std::function<void()>& action) {
    CScriptedPrompter prompter;
    action();
    CaughtMessages caught;
    for (const CScriptedPrompter::Message& m : prompter.messages) {
        caught.texts << m.text;
        caught.captions << m.caption;
    }
    return caught;
}
