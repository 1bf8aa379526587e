target_link_libraries(vesk PRIVATE OpenSSL::Crypto)
