// Linked with the whole game library and none of the content (see src/CMakeLists.txt): the program
// never runs; that it links at all is the check.
int main() {
    return 0;
}
