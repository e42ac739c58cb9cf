.db #
