/*
 * Turns an error report into a short toast, or into nothing where no Toast instance exists.
 */
#include "services/Error.h"

#include "ui/Toast.h"

namespace services {

Error::Error(const std::string&, const std::string&, const std::string&, bool showToast) {
    if (!showToast) return;
    if (ui::Toast* toast = ui::Toast::Instance()) toast->Show(TOAST_TEXT, ui::Toast::DURATION_SHORT, true);
}

}  // namespace services
