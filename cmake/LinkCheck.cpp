// Linked with one library whole and none of the libraries above it (see src/CMakeLists.txt): the program
// never runs; that it links at all is the check.
int main() {
    return 0;
}
