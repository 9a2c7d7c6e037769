#pragma once
#include <QString>

// " Version 1.0.0" from the project version compiled in.
QString VersionText();
