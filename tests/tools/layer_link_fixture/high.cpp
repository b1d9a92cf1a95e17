// The higher layer: uses the lower one.
int LowValue();

int OnlyTheHighLayerDefinesThis() { return 2; }

int HighValue() { return LowValue() + OnlyTheHighLayerDefinesThis(); }
