#pragma once

namespace vx::test
{
/** Interns the atoms a window manager would have made known, so that windows get their protocols on a bare X server
    as they do on a desktop. */
void announceWindowManagerAtoms();
} // namespace vx::test
