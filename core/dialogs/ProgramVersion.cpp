/*
 * Joins the version constants with dots: {8, 0, 0} gives "8.0.0".
 */
#include "core/dialogs/ProgramVersion.h"

std::string ProgramVersionText()
{
    return std::to_string(ProgramVersion.major) + "." + std::to_string(ProgramVersion.minor) + "."
        + std::to_string(ProgramVersion.revision);
}
