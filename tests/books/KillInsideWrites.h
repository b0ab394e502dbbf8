#pragma once
// A program killed in the middle of writing a file, for tests: armed with n,
// this process gets SIGKILL just before its n-th call of write, pwrite,
// pwrite64, fsync or fdatasync (the engine's writes of a book and its
// journal, the file door's writes of a copy or a settings file), so whatever
// it was writing is left as a crash leaves it. Meant for a child process
// that plays a program; the calls are counted only while armed.
namespace KillInsideWrites {

void Arm(int nth); // 0 disarms
int Calls();       // the calls made since the last Arm

} // namespace KillInsideWrites
