// The lower layer.
int OnlyTheHighLayerDefinesThis();

int LowValue() {
#ifdef PLANT_UPWARD_CALL
    return OnlyTheHighLayerDefinesThis();
#else
    return 1;
#endif
}
