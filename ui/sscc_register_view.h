#pragma once
// The window's side of the SSCC register: the question before a print whose
// SSCCs are issued already, "SSCC start" moved on to the next free serial,
// and the validation card's line on the register.

#include "app/sscc_register.h"
#include "ui/window_context.h"

#include <QString>

#include <optional>

namespace zelvor {

// How the register is to take the current labels' SSCCs: the check's own way,
// or the operator's answer in the question box when some are issued and the
// start was typed. Nothing when nothing is to be printed: the operator
// cancelled, or the "Błąd" box said why (a register that can't be used).
std::optional<StartChoice> choose_sscc_start(WindowContext& context);

// The next free serial into "SSCC start" unless the operator typed a start
// since the last print (start-up, a recipient's form restored), and the card's line.
void offer_sscc_start_in_form(WindowContext& context);

// After a print that reserved SSCCs: "SSCC start" moved on (unless typed
// since the print was pressed), the labels generated again from it once the
// preview shows something, and the card's line brought up to date.
void after_registered_print(WindowContext& context, const RegisteredJob& job);

// Another register chosen: a proposed "SSCC start" becomes that register's next
// free serial, and labels shown are generated again with it.
void after_register_change(WindowContext& context);

// The validation card's line, from the form as it is now.
void show_sscc_register_line(WindowContext& context);

// What a result box adds when the reservation moved to the next free serial:
// a line break and which SSCCs were printed; empty otherwise.
QString moved_start_note(const RegisteredJob& job);

}  // namespace zelvor
