// The program's entry. The main window is not built yet; until it is, the program says so.
#include <iostream>

int main() {
    std::cout << "Morvane is built, but the program has no window yet.\n";
    return 0;
}
