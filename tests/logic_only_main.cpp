// Linked with every object of the logic library and no widget or GUI module: if any logic code
// used a widget, this program would not link.
int main() { return 0; }
