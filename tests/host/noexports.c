/* A shared library that loads but exports neither NewTable nor yTable. */
int zantrix_test_unrelated(void);
int zantrix_test_unrelated(void) {
    return 0;
}
