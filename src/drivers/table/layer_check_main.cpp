// The program of the engine's layer checks (src/CMakeLists.txt): it does
// nothing; linking it is the check.
int main() { return 0; }
