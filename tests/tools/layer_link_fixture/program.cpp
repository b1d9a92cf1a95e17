// Exits 0 when the higher layer's value is positive, else 1.
int HighValue();

int main() { return HighValue() > 0 ? 0 : 1; }
