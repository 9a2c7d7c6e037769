#pragma once

namespace resources {

// Makes ShowMessage show a QMessageBox (OK-only, OK/Cancel or Yes/No) over the active window.
void InstallMessageBoxPresenter();

} // namespace resources
