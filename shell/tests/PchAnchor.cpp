// Anchors the precompiled header shared by the shell test programs.
