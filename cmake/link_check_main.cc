// The entry of a floor's link check: the floor's library is linked whole
// beside this, with only the floors below it; the program is never run.
int main() { return 0; }
