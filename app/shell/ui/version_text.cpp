/*
 * Builds the version string, leading space included, from the compiled-in numbers.
 */
#include "version_text.h"

QString VersionText()
{
    return QStringLiteral(" Version %1.%2.%3").arg(ORVANE_VERSION_MAJOR).arg(ORVANE_VERSION_MINOR).arg(ORVANE_VERSION_PATCH);
}
