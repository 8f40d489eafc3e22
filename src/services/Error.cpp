/*
 * Turns a report into an entry in the current world's log and, if wanted, a toast; without a world
 * or a toast that part is skipped.
 */
#include "services/Error.h"

#include "engine/core/World.h"
#include "ui/Toast.h"

namespace services {

Error::Error(const std::string& script, const std::string& method, const std::string& message, bool showToast) {
    if (ErrorLog* log = ErrorLog::Current()) log->Add({script, method, message, showToast});
    if (!showToast) return;
    if (ui::Toast* toast = ui::Toast::Instance()) toast->Show(TOAST_TEXT, ui::Toast::DURATION_SHORT, true);
}

ErrorLog* ErrorLog::Current() {
    engine::World* w = engine::World::Current();
    return w ? &w->Local<ErrorLog>() : nullptr;
}

void ErrorLog::Add(Entry e) {
    ++mTotal;
    // Makes room before adding, so the size never passes the limit: the 513th entry pushes out the
    // first.
    if (mEntries.size() >= LIMIT) {
        mEntries.pop_front();
        ++mDropped;
    }
    mEntries.push_back(std::move(e));
}

std::vector<ErrorLog::Entry> ErrorLog::Take() {
    std::vector<Entry> out(std::make_move_iterator(mEntries.begin()), std::make_move_iterator(mEntries.end()));
    // The moved-from entries are still in the queue until this. The dropped and total counts run
    // on.
    mEntries.clear();
    return out;
}

}  // namespace services
