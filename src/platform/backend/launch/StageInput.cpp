// Input steps into Stage queue calls.
#include "platform/backend/launch/StageInput.h"

#include "platform/display/Stage.h"

namespace platform {

// Maps each input step to at most one queue call on the stage, and works out the character that
// goes with a key step. Letter key codes are the upper-case ones, so 65 ('A') gives 97 ('a'),
// while digits, space, enter, backspace and tab are their own characters. Key-up carries the same
// character as key-down.
unsigned StageInput::charCode(unsigned keyCode) {
    if (keyCode >= 'A' && keyCode <= 'Z') {
        return keyCode + ('a' - 'A');
    }
    if ((keyCode >= '0' && keyCode <= '9') || keyCode == 32 || keyCode == 13 || keyCode == 8 ||
        keyCode == 9) {
        return keyCode;
    }
    return 0;
}

void StageInput::deliver(Stage& stage, const InputStep& step) {
    using Kind = InputStep::Kind;
    switch (step.kind) {
    case Kind::Press:
        stage.queuePointer(PointerKind::Down, step.x, step.y);
        break;
    case Kind::Move:
        stage.queuePointer(PointerKind::Move, step.x, step.y);
        break;
    case Kind::Release:
        stage.queuePointer(PointerKind::Up, step.x, step.y);
        break;
    case Kind::KeyDown:
        stage.queueKey(true, step.keyCode, charCode(step.keyCode));
        break;
    case Kind::KeyUp:
        stage.queueKey(false, step.keyCode, charCode(step.keyCode));
        break;
    case Kind::Activate:
        stage.queueActivation(true);
        break;
    case Kind::Deactivate:
        stage.queueActivation(false);
        break;
    case Kind::Resize:
        // A Resize step carries width and height in x and y; the cast drops any fraction.
        stage.queueResize(static_cast<int>(step.x), static_cast<int>(step.y));
        break;
    case Kind::Quit:
    case Kind::Expose:
        break;
    }
}

} // namespace platform
