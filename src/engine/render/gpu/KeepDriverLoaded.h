#pragma once
// Keeps the OpenGL driver's libraries loaded for the life of the process once a context was
// made: drivers are not built to be unloaded and loaded again (a second window would reload
// them), and a leak check at exit can then name the driver's own leaks and tell them from ours.
namespace engine::gl {

void KeepDriverLoaded();

}  // namespace engine::gl
